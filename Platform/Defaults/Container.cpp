#include "Platform/Defaults/Container.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::optional<QString> ensureFolder(const QString &path)
{
    if (path.isEmpty() || !QDir().mkpath(path)) {
        return std::nullopt;
    }
    return QDir(path).absolutePath();
}

QString dataHome()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty()) {
        return xdg;
    }
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString configHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty()) {
        return xdg;
    }
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

std::optional<QString> Container::appGroup(const QString &groupId)
{
    const QString override = qEnvironmentVariable("QUILLARY_GROUP_DIR");
    if (!override.isEmpty()) {
        return ensureFolder(override);
    }
    return ensureFolder(dataHome() + QStringLiteral("/quillary/") + groupId);
}

std::optional<QString> Container::configDirectory()
{
    const QString override = qEnvironmentVariable("QUILLARY_CONFIG_DIR");
    if (!override.isEmpty()) {
        return ensureFolder(override);
    }
    return ensureFolder(configHome() + QStringLiteral("/quillary"));
}

std::optional<QString> Container::cloud(const QString &containerId)
{
    const QString override = qEnvironmentVariable("QUILLARY_CLOUD_DIR");
    if (!override.isEmpty()) {
        return ensureFolder(override);
    }
    return ensureFolder(dataHome() + QStringLiteral("/quillary/") + containerId);
}

std::optional<QString> Container::privateTemporaryDirectory()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isDir()) {
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    }
    const QString path = base + QStringLiteral("/quillary");
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        QDir().mkpath(base);
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            return std::nullopt;
        }
    }
    struct stat info
    { };
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::getuid()) {
        return std::nullopt;
    }
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        return std::nullopt;
    }
    return path;
}

} // namespace platform
