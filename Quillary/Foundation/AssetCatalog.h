#pragma once

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillary {

// The images, data assets and named colours compiled into the program from Resources/Assets. A
// name without an asset is a fault of the build: it is logged, and the caller gets a fallback that
// shows it (see the load functions) instead of stopping the program.
class AssetCatalog
{
public:
    struct ColorValues
    {
        QColor light;
        QColor dark;
    };

    static bool hasImage(const QString &name);
    static bool hasData(const QString &name);
    static bool hasColor(const QString &name);

    static QStringList imageNames();
    static QStringList dataNames();
    static QStringList colorNames();

    // The resource path of the image, or nothing when there is none of that name.
    static std::optional<QString> imagePath(const QString &name);
    // The light and dark values of a named colour; read from the catalogue once per process.
    static std::optional<ColorValues> colorValues(const QString &name);

    // What a missing asset looks like on screen: magenta, which no screen of ours uses.
    static QColor fallbackColor();
    static QIcon fallbackImage();

    static void reportMissingImage(const QString &name);
    static void reportMissingData(const QString &name);
    static void reportMissingColor(const QString &name);
};

// The named image; a missing one logs a fault and gives AssetCatalog::fallbackImage().
QIcon loadImageAsset(const QString &name);

// The bytes of the named data asset; a missing one logs a fault and gives nothing, so the caller
// takes its own failure path.
std::optional<QByteArray> loadDataAsset(const QString &name);

} // namespace quillary
