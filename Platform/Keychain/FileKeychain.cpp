/*
 * Keeps keys as one JSON object on disk, read anew on each call and never cached. Reads take no
 * lock and turn a failure into a logged absence; set and remove share one path that locks, reads,
 * edits in memory and replaces the whole file. A read tells three cases apart, unreadable, damaged
 * and usable, and of these only the first stops a change.
 */
#include "Platform/Keychain/FileKeychain.h"

#include "Platform/Defaults/OwnFile.h"
#include "Platform/Json/JsonReader.h"
#include "Platform/Keychain/KeychainLog.h"

#include <QFile>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

constexpr int lockTimeoutMs = 10000;

// What one read found. An unreadable file has readable false and a problem; a damaged one has
// readable true, damaged true and a problem; in both, items stays an empty object.
struct Contents
{
    bool readable = false;
    bool damaged = false;
    QString problem;
    nlohmann::json items = nlohmann::json::object();
};

Contents readContents(const QString &path)
{
    Contents contents;
    const OwnFile::ReadResult read = OwnFile::read(path);
    if (!read.ok()) {
        contents.problem = QStringLiteral("The key file cannot be read: ") + read.error;
        return contents;
    }
    contents.readable = true;
    // A file that does not exist yet is an empty store, not an error, so the first set can create
    // it.
    if (!read.exists) {
        return contents;
    }
    QString reason;
    std::optional<nlohmann::json> json = JsonReader::parse(read.bytes, &reason);
    bool valid = json && json->is_object();
    if (valid) {
        for (const auto &item : json->items()) {
            valid = valid && item.value().is_string();
        }
    }
    if (!valid) {
        contents.damaged = true;
        contents.problem = QStringLiteral("The key file is damaged (%1); it reads as holding no "
                                          "keys and is kept aside at the next change.")
                               .arg(json ? QStringLiteral("not an object of strings") : reason);
        return contents;
    }
    contents.items = std::move(*json);
    return contents;
}

// Moves the damaged file to the first free name beside it, never over an older one.
bool setAside(const QString &path, QString &error)
{
    // Tries .broken, then .broken.1 up to .broken.99; when no rename succeeds the change fails and
    // the damaged file stays where it is.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString aside = path + QStringLiteral(".broken")
            + (attempt == 0 ? QString() : QStringLiteral(".%1").arg(attempt));
        if (QFile::exists(aside)) {
            continue;
        }
        // QFile::rename refuses an existing target, so a name taken meanwhile is not replaced.
        if (QFile::rename(path, aside)) {
            return true;
        }
    }
    error = QStringLiteral("the damaged key file cannot be kept aside");
    return false;
}

} // namespace

FileKeychain::FileKeychain(QString filePath)
    : m_filePath(std::move(filePath))
{ }

std::optional<QString> FileKeychain::get(const QString &key)
{
    const Contents contents = readContents(m_filePath);
    if (!contents.problem.isEmpty()) {
        keychainLog().error(contents.problem + QStringLiteral(" \"%1\" reads as absent.").arg(key));
        return std::nullopt;
    }
    const auto found = contents.items.find(key.toStdString());
    if (found == contents.items.end()) {
        return std::nullopt;
    }
    return QString::fromStdString(found->get<std::string>());
}

bool FileKeychain::set(const QString &value, const QString &key)
{
    return change(key, value);
}

bool FileKeychain::remove(const QString &key)
{
    return change(key, std::nullopt);
}

QString FileKeychain::backendName() const
{
    return QStringLiteral("file");
}

bool FileKeychain::change(const QString &key, const std::optional<QString> &value)
{
    const auto fail = [&key](const QString &reason) {
        keychainLog().error(
            QStringLiteral("\"%1\" was not changed in the key file: %2").arg(key, reason));
        return false;
    };
    // Held until return, so that the read, the edit and the replacement form one step for every
    // program that takes this lock.
    const OwnFile::Lock lock(m_filePath + QStringLiteral(".lock"), lockTimeoutMs);
    if (!lock.isLocked()) {
        return fail(lock.error());
    }
    Contents contents = readContents(m_filePath);
    if (!contents.readable) {
        return fail(contents.problem);
    }
    const std::string name = key.toStdString();
    const bool present = contents.items.contains(name);
    // An unchanged store needs no write: removing a missing key or setting an equal value counts
    // as done. A damaged file skips this, since its empty items say nothing about what it held.
    if (!contents.damaged) {
        if (!value && !present) {
            return true;
        }
        // present is tested first because operator[] on a missing key would insert a null.
        if (value && present && contents.items[name] == value->toStdString()) {
            return true;
        }
    }
    if (value) {
        contents.items[name] = value->toStdString();
    } else {
        contents.items.erase(name);
    }
    QString error;
    if (contents.damaged) {
        keychainLog().error(contents.problem);
        if (!setAside(m_filePath, error)) {
            return fail(error);
        }
    }
    // The replace handler writes invalid UTF-8 as U+FFFD where dump would otherwise throw.
    const QByteArray bytes = QByteArray::fromStdString(
        contents.items.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!OwnFile::replace(m_filePath, bytes, error)) {
        return fail(error);
    }
    return true;
}

} // namespace platform
