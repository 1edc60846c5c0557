#include "Quillary/Store/DatabaseDump.h"

#include "Quillary/Store/DecodingError.h"
#include "Quillary/Store/JSONCoding.h"
#include "Quillary/Store/ReferenceDate.h"

#include <cmath>
#include <limits>

namespace quillary {

namespace {

const nlohmann::ordered_json &required(const nlohmann::ordered_json &json, const char *key)
{
    const auto found = json.find(key);
    if (found == json.end()) {
        throw DecodingError(DecodingError::Kind::keyNotFound, QString::fromLatin1(key), {});
    }
    if (found->is_null()) {
        throw DecodingError(DecodingError::Kind::valueNotFound, QString::fromLatin1(key), {});
    }
    return *found;
}

[[noreturn]] void mismatch(const char *key, const char *expected)
{
    throw DecodingError(DecodingError::Kind::typeMismatch, QString::fromLatin1(key),
                        QStringLiteral("Expected %1").arg(QLatin1String(expected)));
}

const nlohmann::ordered_json &requiredArray(const nlohmann::ordered_json &json, const char *key)
{
    const nlohmann::ordered_json &value = required(json, key);
    if (!value.is_array()) {
        mismatch(key, "an array");
    }
    return value;
}

qint64 requiredInteger(const nlohmann::ordered_json &json, const char *key)
{
    const nlohmann::ordered_json &value = required(json, key);
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= std::uint64_t(std::numeric_limits<qint64>::max())) {
            return qint64(number);
        }
    } else if (value.is_number_integer()) {
        return value.get<qint64>();
    } else if (value.is_number_float()) {
        // 8.0 is still the integer 8.
        const double number = value.get<double>();
        if (std::isfinite(number) && std::trunc(number) == number
            && number >= -9.2233720368547758e18 && number < 9.2233720368547758e18) {
            return qint64(number);
        }
    }
    mismatch(key, "a 64-bit integer");
}

QDateTime requiredDate(const nlohmann::ordered_json &json, const char *key)
{
    const nlohmann::ordered_json &value = required(json, key);
    if (!value.is_number()) {
        mismatch(key, "a date as seconds since 2001-01-01");
    }
    const double seconds = value.get<double>();
    // Beyond about 300,000 years either way a date has no meaning and no exact millisecond.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1.0e13) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, QString::fromLatin1(key),
                            QStringLiteral("The date is out of range"));
    }
    return referenceDate::dateFromSecondsSinceReferenceDate(seconds);
}

} // namespace

DatabaseDump DatabaseDump::make(std::vector<SnippetEntity> snippets)
{
    DatabaseDump dump;
    dump.timestamp = QDateTime::currentDateTimeUtc();
    dump.version = currentVersion;
    dump.snippets = std::move(snippets);
    return dump;
}

nlohmann::ordered_json DatabaseDump::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["timestamp"] = referenceDate::secondsSinceReferenceDate(timestamp);
    json["version"] = version;
    nlohmann::ordered_json snippetList = nlohmann::ordered_json::array();
    for (const SnippetEntity &snippet : snippets) {
        snippetList.push_back(snippet.toJson());
    }
    json["snippets"] = std::move(snippetList);
    nlohmann::ordered_json settingsList = nlohmann::ordered_json::array();
    for (const std::shared_ptr<SettingsEntry> &entry : settings) {
        settingsList.push_back(entry->toJson());
    }
    json["settings"] = std::move(settingsList);
    return json;
}

QByteArray DatabaseDump::toUtf8() const
{
    try {
        return QByteArray::fromStdString(toJson().dump(2));
    } catch (const nlohmann::json::exception &error) {
        throw JSONCodingError::encoding(QString::fromUtf8(error.what()));
    }
}

DatabaseDump DatabaseDump::fromJson(const nlohmann::ordered_json &json)
{
    if (!json.is_object()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, QString(),
                            QStringLiteral("Expected a JSON object"));
    }
    DatabaseDump dump;
    dump.timestamp = requiredDate(json, "timestamp");
    dump.version = requiredInteger(json, "version");
    const nlohmann::ordered_json &snippetList = requiredArray(json, "snippets");
    const nlohmann::ordered_json &settingsList = requiredArray(json, "settings");
    dump.snippets.reserve(snippetList.size());
    for (const nlohmann::ordered_json &snippet : snippetList) {
        dump.snippets.push_back(SnippetEntity::fromJson(snippet));
    }
    dump.settings.reserve(settingsList.size());
    for (const nlohmann::ordered_json &entry : settingsList) {
        dump.settings.push_back(SettingsEntry::fromJson(entry));
    }
    return dump;
}

DatabaseDump DatabaseDump::fromUtf8(const QByteArray &utf8)
{
    // Each JSON value costs far more memory than its text, so a file of tiny values could take
    // all memory before it fails to be a dump. Every value and member but the first follows one
    // of these characters, so their count bounds the number of values (it also counts those
    // inside strings, which only makes the bound safer).
    std::size_t values = 1;
    for (const char c : utf8) {
        values += c == ',' || c == ':' || c == '[' || c == '{';
    }
    if (values > maximumValueCount) {
        throw JSONCodingError::decoding(QStringLiteral("The document holds too many values"));
    }
    nlohmann::ordered_json json;
    try {
        // The parser keeps its own stack, so deeply nested input cannot exhaust ours.
        json = nlohmann::ordered_json::parse(utf8.constBegin(), utf8.constEnd());
    } catch (const nlohmann::json::exception &error) {
        throw JSONCodingError::decoding(QString::fromUtf8(error.what()));
    }
    return fromJson(json);
}

} // namespace quillary
