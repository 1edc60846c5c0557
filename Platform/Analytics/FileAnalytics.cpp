/*
 * Writes analytics calls as JSON lines to a local file. Each public call builds an object with
 * lineOf(), adds its own fields, turns Qt values into JSON with toJson(), and passes the finished
 * text to append(). Building a line touches no shared state; only append() takes the mutex. A
 * failed write ends there as a message on standard error and does not reach the caller.
 */
#include "Platform/Analytics/FileAnalytics.h"

#include "Platform/Defaults/Container.h"
#include "Platform/Defaults/OwnFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <cstdio>

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

// QString::toStdString() gives UTF-8, the encoding the JSON library expects in its strings.
std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Declared ahead because the two overloads call each other: a dictionary converts its values, and
// a value may be a dictionary.
Json toJson(const QVariant &value);

Json toJson(const QVariantMap &map)
{
    Json object = Json::object();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        object[utf8(it.key())] = toJson(it.value());
    }
    return object;
}

Json toJson(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return nullptr;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return value.toLongLong();
    // Unsigned types have a branch of their own because the upper half of the 64-bit range does
    // not fit a signed number: 18446744073709551615 stays as it is.
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return value.toULongLong();
    case QMetaType::Float:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        Json array = Json::array();
        for (const QVariant &item : value.toList()) {
            array.push_back(toJson(item));
        }
        return array;
    }
    case QMetaType::QVariantMap:
        return toJson(value.toMap());
    // A hash has no fixed order; copying it into a map sorts the keys, so equal hashes give equal
    // text.
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        QVariantMap map;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
            map.insert(it.key(), it.value());
        }
        return toJson(map);
    }
    default:
        // Other types, dates among them, are stored as the string that description() would show
        // for them.
        return utf8(ErrorRecord::describe(value));
    }
}

// The ordered JSON type keeps keys as they are inserted, so "time" and "kind" lead the line. The
// time is taken here, before append() waits for the mutex, so lines from two threads may stand in
// the file slightly out of time order.
Json lineOf(const char *kind)
{
    Json line = Json::object();
    line["time"] = utf8(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    line["kind"] = kind;
    return line;
}

} // namespace

FileAnalytics::FileAnalytics(QString filePath)
    : m_filePath(std::move(filePath))
{ }

std::optional<QString> FileAnalytics::defaultFilePath(const QString &groupId)
{
    const std::optional<QString> folder = Container::appGroup(groupId);
    if (!folder) {
        return std::nullopt;
    }
    return *folder + QStringLiteral("/analytics.jsonl");
}

void FileAnalytics::logEvent(const QString &name, const std::optional<QVariantMap> &parameters)
{
    Json line = lineOf("event");
    line["name"] = utf8(name);
    // An empty dictionary is written as "parameters":{}, while an absent one leaves the key out,
    // so a reader can tell them apart.
    if (parameters) {
        line["parameters"] = toJson(*parameters);
    }
    // dump() without an indent writes no line breaks and escapes those inside strings, which keeps
    // one object on one line.
    append(QByteArray::fromStdString(line.dump()));
}

void FileAnalytics::setUserProperty(const QString &name, const std::optional<QString> &value)
{
    Json line = lineOf("userProperty");
    line["name"] = utf8(name);
    // Both branches are wrapped in Json because a string and a null pointer have no common type
    // for the conditional.
    line["value"] = value ? Json(utf8(*value)) : Json(nullptr);
    append(QByteArray::fromStdString(line.dump()));
}

void FileAnalytics::log(const QString &message)
{
    Json line = lineOf("log");
    line["message"] = utf8(message);
    append(QByteArray::fromStdString(line.dump()));
}

void FileAnalytics::recordError(const ErrorRecord &error, const QVariantMap &extraUserInfo)
{
    Json line = lineOf("error");
    line["domain"] = utf8(error.domain);
    line["code"] = error.code;
    line["userInfo"] = toJson(error.userInfo);
    line["extra"] = toJson(extraUserInfo);
    append(QByteArray::fromStdString(line.dump()));
}

void FileAnalytics::append(const QByteArray &line)
{
    std::lock_guard lock(m_mutex);
    // Repeated for every line, so a folder removed while the process runs is made again.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // One write at the end of the file, whoever else appends; never through a link, never into a
    // pipe or another user's file.
    QString error;
    if (!OwnFile::append(m_filePath, line + '\n', error)) {
        // Standard error may be the system log: the reason names the file, not where it lives.
        error.replace(m_filePath, QFileInfo(m_filePath).fileName());
        std::fprintf(stderr, "analytics: a line was not recorded: %s\n", qPrintable(error));
    }
}

} // namespace platform
