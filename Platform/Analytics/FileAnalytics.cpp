#include "Platform/Analytics/FileAnalytics.h"

#include "Platform/Defaults/Container.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <cstdio>

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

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
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        QVariantMap map;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
            map.insert(it.key(), it.value());
        }
        return toJson(map);
    }
    default:
        return utf8(ErrorRecord::describe(value));
    }
}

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
    if (parameters) {
        line["parameters"] = toJson(*parameters);
    }
    append(QByteArray::fromStdString(line.dump()));
}

void FileAnalytics::setUserProperty(const QString &name, const std::optional<QString> &value)
{
    Json line = lineOf("userProperty");
    line["name"] = utf8(name);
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
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QFile file(m_filePath);
    // Unbuffered, so the line goes out in one write at the end of the file, whoever else appends.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)
        || file.write(line + '\n') != line.size() + 1) {
        std::fprintf(stderr, "analytics: could not append to %s: %s\n", qPrintable(m_filePath),
                     qPrintable(file.errorString()));
    }
}

} // namespace platform
