#pragma once

#include "Platform/Cloud/CloudRecord.h"

#include <QByteArray>

#include <map>
#include <optional>

namespace platform {

// The server keeps a record's fields as a JSON object of [tag, value] pairs: "s" text, "z" text
// holding U+0000 (as base64 of its UTF-8, since the server's JSON refuses that character), "i"
// 64-bit integer, "d" double, "b" bool, "t" date in milliseconds, "y" bytes in base64.
namespace recordcoding {

inline constexpr int fieldsSizeLimit = 1048576;

// Throws CloudError invalidArguments (a bad key, a double that is not finite) or limitExceeded.
QByteArray encodeFields(const std::map<QString, FieldValue> &fields);
std::map<QString, FieldValue> decodeFields(QByteArrayView json);
// One field as the server answers it alone (its [tag, value] pair); none when it is not one.
std::optional<FieldValue> decodeField(QByteArrayView json);
// Appends the UTF-8 text as a JSON string, escaped as the JSON library writes it.
void appendJsonString(QByteArray &out, QByteArrayView utf8);
// A field key: a letter or "_", then letters, digits or "_", at most 255 characters.
bool isValidKey(const QString &key);

} // namespace recordcoding
} // namespace platform
