#pragma once

#include "Quillary/Store/JSONCodingError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <map>

namespace quillary {

// How a value of type T travels as JSON. A specialisation has
//     static nlohmann::ordered_json encode(const T &value);
//     static T decode(const nlohmann::ordered_json &json);
// where decode throws JSONCodingError (kind decoding) for JSON of another shape, and encode may
// throw JSONCodingError (kind encoding). Objects keep the member order their encoder writes.
template<typename T>
struct JSONCoding;

template<>
struct JSONCoding<QString>
{
    static nlohmann::ordered_json encode(const QString &value);
    static QString decode(const nlohmann::ordered_json &json);
};

template<>
struct JSONCoding<QStringList>
{
    static nlohmann::ordered_json encode(const QStringList &value);
    static QStringList decode(const nlohmann::ordered_json &json);
};

// A JSON object whose members are values of V, keyed by their names.
template<typename V>
struct JSONCoding<std::map<QString, V>>
{
    static nlohmann::ordered_json encode(const std::map<QString, V> &value)
    {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const auto &[key, member] : value) {
            object[key.toStdString()] = JSONCoding<V>::encode(member);
        }
        return object;
    }

    static std::map<QString, V> decode(const nlohmann::ordered_json &json)
    {
        if (!json.is_object()) {
            throw JSONCodingError::decoding(QStringLiteral("expected an object"));
        }
        std::map<QString, V> result;
        for (const auto &[key, member] : json.items()) {
            result.insert_or_assign(QString::fromStdString(key), JSONCoding<V>::decode(member));
        }
        return result;
    }
};

// Parses UTF-8 text as JSON; throws JSONCodingError (decoding) with the parser's reason, also for
// text nested deeper than platform::JsonReader::maximumDepth.
nlohmann::ordered_json parseJSON(const QByteArray &utf8);
nlohmann::ordered_json parseJSON(const QString &text);
// Pretty-printed JSON text (two spaces of indentation); throws JSONCodingError (encoding).
QByteArray printJSONUtf8(const nlohmann::ordered_json &json);
QString printJSON(const nlohmann::ordered_json &json);

// The value as pretty-printed JSON text, the form settings keep lists and dictionaries in.
template<typename T>
QString encodeJSON(const T &value)
{
    return printJSON(JSONCoding<T>::encode(value));
}

// Reads JSON text as a value of T. Throws JSONCodingError when the text is not JSON or not JSON of
// that shape; callers that treat unreadable settings as empty catch it.
template<typename T>
T decodeJSON(const QString &text)
{
    return JSONCoding<T>::decode(parseJSON(text));
}

// The member of a JSON object, which must be present; throws JSONCodingError (decoding) otherwise.
const nlohmann::ordered_json &requiredMember(const nlohmann::ordered_json &object, const char *key);

} // namespace quillary
