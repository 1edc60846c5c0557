/*
 * Works out the folders the programs keep their data in and makes them private to the user before
 * handing out a path. An environment override goes straight to privateFolder(); the default places
 * go through ensurePrivateBelow(), which calls privateFolder() for each level under the XDG base.
 * Each call repeats the checks on disk and nothing is cached, so a changed variable or a loosened
 * mode is noticed the next time.
 */
#include "Platform/Defaults/Container.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Makes the folder and each missing folder between it and `base` (a folder of the user's such as
// the data home) private; folders above `base` are made with the usual mode when missing.
std::optional<QString> ensurePrivateBelow(const QString &base, const QString &path)
{
    if (path.isEmpty()) {
        return std::nullopt;
    }
    const QString absolute = QDir(path).absolutePath();
    const QString root = base.isEmpty() ? QString() : QDir(base).absolutePath();
    // The added slash keeps the match to whole folder names: with the root /data, the path
    // /data2/x is not below it.
    if (!root.isEmpty() && absolute.startsWith(root + QLatin1Char('/'))) {
        if (!QDir().mkpath(root)) {
            return std::nullopt;
        }
        const QStringList parts
            = absolute.mid(root.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // Goes down one level at a time: /data/quillary/notes below /data makes /data/quillary
        // private first, then /data/quillary/notes. A single call for the last folder would leave
        // the one between with the usual mode.
        QString step = root;
        for (const QString &part : parts) {
            step += QLatin1Char('/') + part;
            if (!Container::privateFolder(step)) {
                return std::nullopt;
            }
        }
        return absolute;
    }
    return Container::privateFolder(absolute);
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
        // An override names the folder itself, so groupId is not added to it.
        return privateFolder(override);
    }
    return ensurePrivateBelow(dataHome(), dataHome() + QStringLiteral("/quillary/") + groupId);
}

std::optional<QString> Container::configDirectory()
{
    const QString override = qEnvironmentVariable("QUILLARY_CONFIG_DIR");
    if (!override.isEmpty()) {
        return privateFolder(override);
    }
    return ensurePrivateBelow(configHome(), configHome() + QStringLiteral("/quillary"));
}

std::optional<QString> Container::privateFolder(const QString &path)
{
    if (path.isEmpty()) {
        return std::nullopt;
    }
    const QString absolute = QDir(path).absolutePath();
    const QByteArray native = QFile::encodeName(absolute);
    // mkdir() sets the mode at creation, so the folder is never open to others even briefly. A
    // folder that already exists is no error here; the checks below decide about it.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        // The folders above are the user's own business and get the usual mode.
        if (!QDir().mkpath(QFileInfo(absolute).absolutePath())
            || (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)) {
            return std::nullopt;
        }
    }
    // A link to a folder is followed (the user may keep the data elsewhere); what it leads to
    // must be the user's own folder.
    struct stat info
    { };
    if (::stat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::geteuid()) {
        return std::nullopt;
    }
    // Only group and other bits count: 0755 leaves 055 and is tightened, while 0700 leaves 0 and
    // stays.
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) {
        return std::nullopt;
    }
    return absolute;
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
    // Unlike privateFolder(), a link at this path is refused, because lstat() describes the link
    // itself and not its target.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::getuid()) {
        return std::nullopt;
    }
    // Compares the full mode, so missing owner bits are repaired too: 0500 becomes 0700.
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        return std::nullopt;
    }
    return path;
}

} // namespace platform
