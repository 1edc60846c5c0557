#include "Quillary/Foundation/AssetCatalog.h"

#include "Quillary/Foundation/AppLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>

#include <nlohmann/json.hpp>

namespace quillary {

namespace {

// Functions rather than global objects, so an asset read during another file's static
// initialisation finds them constructed.
QString imagesFolder()
{
    return QStringLiteral(":/quillary/assets/images");
}

QString dataFolder()
{
    return QStringLiteral(":/quillary/assets/data");
}

QString colorsFile()
{
    return QStringLiteral(":/quillary/assets/colors.json");
}

// Tried in this order, so an SVG wins over a PNG of the same name.
constexpr const char16_t *imageSuffixes[] = {u".svg", u".png"};

std::optional<QColor> parseColor(const nlohmann::json &value)
{
    // Asking a JSON value of another type for a string throws, so the type is checked first.
    if (!value.is_string()) {
        return std::nullopt;
    }
    const QColor color(QString::fromStdString(value.get<std::string>()));
    return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
}

// The colour catalogue, read on first use. An entry without a valid light and dark value is left
// out, and so reads as missing.
const QHash<QString, AssetCatalog::ColorValues> &colorTable()
{
    // Built once, under the language's guard for static locals. A failed read is kept too: the
    // table then stays empty, and every colour reads as missing until the process ends.
    static const QHash<QString, AssetCatalog::ColorValues> table = [] {
        QHash<QString, AssetCatalog::ColorValues> out;
        QFile file(colorsFile());
        if (!file.open(QIODevice::ReadOnly)) {
            return out;
        }
        // With exceptions switched off by the last argument, malformed JSON gives a discarded
        // value, which the object check below turns into an empty table.
        const auto json = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
        if (!json.is_object()) {
            return out;
        }
        for (const auto &[name, entry] : json.items()) {
            // The entry is const, and operator[] on a const JSON object must not be given an
            // absent key, so both keys are checked before they are read.
            if (!entry.is_object() || !entry.contains("light") || !entry.contains("dark")) {
                continue;
            }
            const auto light = parseColor(entry["light"]);
            const auto dark = parseColor(entry["dark"]);
            if (light && dark) {
                out.insert(QString::fromStdString(name), {*light, *dark});
            }
        }
        return out;
    }();
    return table;
}

void reportMissing(const QString &kind, const QString &name)
{
    AppLogger::defaultLogger().fault(
        QStringLiteral("Unable to load %1 asset named %2.").arg(kind, name));
}

} // namespace

std::optional<QString> AssetCatalog::imagePath(const QString &name)
{
    // Only plain names pass: "icons/add" gives nothing, so a name can't reach into a subfolder or
    // out of the images folder.
    if (name.isEmpty() || name.contains(u'/')) {
        return std::nullopt;
    }
    for (const char16_t *suffix : imageSuffixes) {
        const QString path = imagesFolder() + u'/' + name + QString::fromUtf16(suffix);
        if (QFile::exists(path)) {
            return path;
        }
    }
    return std::nullopt;
}

bool AssetCatalog::hasImage(const QString &name)
{
    return imagePath(name).has_value();
}

bool AssetCatalog::hasData(const QString &name)
{
    // The name here includes the file's suffix, unlike an image name; dataNames() lists it in the
    // same form.
    return !name.isEmpty() && !name.contains(u'/') && QFile::exists(dataFolder() + u'/' + name);
}

bool AssetCatalog::hasColor(const QString &name)
{
    return colorTable().contains(name);
}

QStringList AssetCatalog::imageNames()
{
    QStringList names;
    const QFileInfoList files = QDir(imagesFolder()).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        // Drops only the last suffix: "add.small.svg" becomes "add.small", which imagePath() can
        // turn back into the file.
        names << file.completeBaseName();
    }
    // An image present as both SVG and PNG was added twice.
    names.removeDuplicates();
    return names;
}

QStringList AssetCatalog::dataNames()
{
    return QDir(dataFolder()).entryList(QDir::Files, QDir::Name);
}

QStringList AssetCatalog::colorNames()
{
    QStringList names = colorTable().keys();
    // A QHash gives its keys in no fixed order; sorting makes the result repeatable.
    names.sort();
    return names;
}

std::optional<AssetCatalog::ColorValues> AssetCatalog::colorValues(const QString &name)
{
    const auto it = colorTable().constFind(name);
    if (it == colorTable().constEnd()) {
        return std::nullopt;
    }
    return *it;
}

QColor AssetCatalog::fallbackColor()
{
    return QColor(0xFF, 0x00, 0xFF);
}

QIcon AssetCatalog::fallbackImage()
{
    // Pixmaps need the GUI application; without one (a tool, a test without a window) the
    // fallback is the null icon.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        return QIcon();
    }
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The 3-wide pen reaches 1.5 to each side of its line, so an outline from 2 to 30 stays within
    // the 32-pixel square.
    painter.setPen(QPen(fallbackColor(), 3));
    painter.drawRect(2, 2, 28, 28);
    painter.drawLine(2, 2, 30, 30);
    painter.drawLine(30, 2, 2, 30);
    painter.end();
    return QIcon(pixmap);
}

void AssetCatalog::reportMissingImage(const QString &name)
{
    reportMissing(QStringLiteral("image"), name);
}

void AssetCatalog::reportMissingData(const QString &name)
{
    reportMissing(QStringLiteral("data"), name);
}

void AssetCatalog::reportMissingColor(const QString &name)
{
    reportMissing(QStringLiteral("color"), name);
}

QIcon loadImageAsset(const QString &name)
{
    const auto path = AssetCatalog::imagePath(name);
    if (!path) {
        AssetCatalog::reportMissingImage(name);
        return AssetCatalog::fallbackImage();
    }
    return QIcon(*path);
}

std::optional<QByteArray> loadDataAsset(const QString &name)
{
    // Also rejects empty names and names with a slash before a path is built from them. A file
    // that exists but is empty still succeeds, with an empty byte array.
    if (!AssetCatalog::hasData(name)) {
        AssetCatalog::reportMissingData(name);
        return std::nullopt;
    }
    QFile file(dataFolder() + u'/' + name);
    if (!file.open(QIODevice::ReadOnly)) {
        AssetCatalog::reportMissingData(name);
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace quillary
