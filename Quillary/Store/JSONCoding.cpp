/*
 * Converts between Qt values, JSON trees and JSON text. Decoding a setting runs from text through
 * parseJSON to the JSONCoding specialisation of the wanted type, and encoding runs the other way
 * through printJSONUtf8. Problems found by the checks here, by the parser or by the printer leave
 * as JSONCodingError, so callers have one type to catch.
 */
#include "Quillary/Store/JSONCoding.h"

#include "Platform/Json/JsonReader.h"

namespace quillary {

nlohmann::ordered_json JSONCoding<QString>::encode(const QString &value)
{
    // QString::toUtf8 writes a lone surrogate as a replacement character, so the bytes are always
    // valid UTF-8 and printing cannot fail on them.
    const QByteArray utf8 = value.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

QString JSONCoding<QString>::decode(const nlohmann::ordered_json &json)
{
    if (!json.is_string()) {
        throw JSONCodingError::decoding(QStringLiteral("expected a string, found ")
                                        + QString::fromUtf8(json.type_name()));
    }
    return QString::fromStdString(json.get_ref<const std::string &>());
}

nlohmann::ordered_json JSONCoding<QStringList>::encode(const QStringList &value)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const QString &item : value) {
        array.push_back(JSONCoding<QString>::encode(item));
    }
    return array;
}

// All or nothing: one element that is not a string throws out of the loop, and the partly filled
// list is lost.
QStringList JSONCoding<QStringList>::decode(const nlohmann::ordered_json &json)
{
    if (!json.is_array()) {
        throw JSONCodingError::decoding(QStringLiteral("expected an array, found ")
                                        + QString::fromUtf8(json.type_name()));
    }
    QStringList result;
    result.reserve(static_cast<qsizetype>(json.size()));
    for (const auto &item : json) {
        result.append(JSONCoding<QString>::decode(item));
    }
    return result;
}

nlohmann::ordered_json parseJSON(const QByteArray &utf8)
{
    QString reason;
    std::optional<nlohmann::ordered_json> json = platform::JsonReader::parseOrdered(utf8, &reason);
    if (!json) {
        throw JSONCodingError::decoding(reason);
    }
    // The explicit move is needed, because returning a dereferenced optional would otherwise copy
    // the whole tree.
    return std::move(*json);
}

nlohmann::ordered_json parseJSON(const QString &text)
{
    return parseJSON(text.toUtf8());
}

QByteArray printJSONUtf8(const nlohmann::ordered_json &json)
{
    try {
        return QByteArray::fromStdString(json.dump(2));
    } catch (const nlohmann::json::exception &error) {
        // dump() throws for strings that are not valid UTF-8, which a tree built without
        // JSONCoding<QString> may hold.
        throw JSONCodingError::encoding(QString::fromUtf8(error.what()));
    }
}

QString printJSON(const nlohmann::ordered_json &json)
{
    return QString::fromUtf8(printJSONUtf8(json));
}

// Checks presence only, so a member that is null is returned like any other. The reference points
// into the given object and must not outlive it.
const nlohmann::ordered_json &requiredMember(const nlohmann::ordered_json &object, const char *key)
{
    if (!object.is_object()) {
        throw JSONCodingError::decoding(QStringLiteral("expected an object"));
    }
    const auto found = object.find(key);
    if (found == object.end()) {
        throw JSONCodingError::decoding(
            QStringLiteral("missing key \"%1\"").arg(QString::fromUtf8(key)));
    }
    return *found;
}

} // namespace quillary
