#pragma once

#include <QColor>
#include <QString>

#include <mutex>

namespace quillary {

// One named colour of the asset catalogue, with a light and a dark value. The values are looked up
// on the first read and kept; a name the catalogue lacks logs a fault once and reads as
// AssetCatalog::fallbackColor() in both schemes.
//
//     static const ColorAsset accent(QStringLiteral("Accent"));
//     painter.setPen(accent.color());
class ColorAsset
{
public:
    enum class Scheme { light, dark };

    explicit ColorAsset(QString name);
    ColorAsset(const ColorAsset &) = delete;
    ColorAsset &operator=(const ColorAsset &) = delete;

    const QString &name() const { return m_name; }

    // The value for the app's current appearance: dark when the application palette's window
    // colour is dark, which is how the light or dark appearance reaches every widget.
    QColor color() const;
    QColor color(Scheme scheme) const;
    const QColor &light() const;
    const QColor &dark() const;

private:
    void load() const;

    QString m_name;
    mutable std::once_flag m_loaded;
    mutable QColor m_light;
    mutable QColor m_dark;
};

} // namespace quillary
