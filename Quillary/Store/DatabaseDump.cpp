#include "Quillary/Store/DatabaseDump.h"

#include "Quillary/Store/JSONCoding.h"
#include "Quillary/Store/JsonObjectReader.h"
#include "Quillary/Store/ReferenceDate.h"

namespace quillary {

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
    return printJSONUtf8(toJson());
}

DatabaseDump DatabaseDump::fromJson(const nlohmann::ordered_json &json)
{
    const JsonObjectReader<nlohmann::ordered_json> reader(json);
    DatabaseDump dump;
    dump.timestamp = reader.requiredDate("timestamp");
    dump.version = reader.requiredInteger("version");
    const nlohmann::ordered_json &snippetList = reader.requiredArray("snippets");
    const nlohmann::ordered_json &settingsList = reader.requiredArray("settings");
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
    return fromJson(parseJSON(utf8));
}

} // namespace quillary
