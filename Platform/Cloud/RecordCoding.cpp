/*
 * Converts a record's typed fields to the JSON text the server keeps and back. Encoding appends to
 * one byte buffer and is strict: a value it cannot represent ends in a CloudError. Decoding a
 * whole object goes through a JSON tree, while a single pair is first tried on its raw bytes and
 * parsed only when that fails. Both ways of reading must agree with the tags encodeFields writes,
 * so a new tag needs a branch in the encoder and in decodePair at least. The functions share no
 * changing state.
 */
#include "Platform/Cloud/RecordCoding.h"

#include "Platform/Cloud/CloudError.h"

#include <QTimeZone>

#include <nlohmann/json.hpp>

#include <cmath>

namespace platform::recordcoding {

namespace {

QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

QDateTime utcDate(qint64 ms)
{
    // Made once: making the zone is dearer than the date itself.
    static const QTimeZone utc = QTimeZone::utc();
    return QDateTime::fromMSecsSinceEpoch(ms, utc);
}

QByteArray unbase64(const std::string &text)
{
    return QByteArray::fromBase64(QByteArray::fromStdString(text));
}

} // namespace

bool isValidKey(const QString &key)
{
    // By hand rather than by pattern: every field of every record sent passes here. The server
    // holds keys to the same rule.
    if (key.isEmpty() || key.size() > 255) {
        return false;
    }
    // ASCII letters only, so "é" fails. encodeFields relies on this when it writes keys as Latin-1
    // without escaping.
    const auto letter = [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    };
    const char16_t *chars = reinterpret_cast<const char16_t *>(key.constData());
    if (!letter(chars[0])) {
        return false;
    }
    for (qsizetype i = 1; i < key.size(); ++i) {
        if (!letter(chars[i]) && !(chars[i] >= u'0' && chars[i] <= u'9')) {
            return false;
        }
    }
    return true;
}

// Copies runs of ordinary bytes in one go, stopping at a quote, a backslash or a control byte. For
// a"b the run a goes out, then \", and plain becomes 2, where the last run b starts. Bytes from
// 0x80 up pass unchanged, so the input has to be valid UTF-8 already.
void appendJsonString(QByteArray &out, QByteArrayView utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    qsizetype plain = 0; // start of the run of bytes that go out as they are
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Unsigned, because where char is signed the bytes of a multi-byte character would be
        // negative, fall below 0x20 and be escaped one by one.
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out.append(utf8.sliced(plain, i - plain));
        plain = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
            break;
        }
    }
    out.append(utf8.sliced(plain));
    out += '"';
}

QByteArray encodeFields(const std::map<QString, FieldValue> &fields)
{
    // Written out directly, as a JSON library writes it compactly (keys in byte order, which for
    // valid keys is the map's order): every record sent and every ledger entry is encoded, and a
    // tree built only to be written out cost more than the rest of the export.
    QByteArray out;
    out.reserve(64);
    out += '{';
    bool first = true;
    // Fields a = 5 and b = true give {"a":["i",5],"b":["b",true]}; an empty map gives {}.
    for (const auto &[key, value] : fields) {
        // Has to come before the key is written, since it goes out unescaped. The message quotes
        // at most 64 characters, as a rejected key may have any length.
        if (!isValidKey(key)) {
            throw CloudError(CloudError::Code::invalidArguments,
                             QStringLiteral("invalid field key: ") + key.left(64));
        }
        if (!first) {
            out += ',';
        }
        first = false;
        out += '"';
        out += key.toLatin1(); // a valid key is ASCII and needs no escape
        out += "\":[";
        if (const auto *text = std::get_if<QString>(&value)) {
            if (text->contains(QChar(0))) {
                out += "\"z\",\"";
                out += text->toUtf8().toBase64();
                out += '"';
            } else {
                out += "\"s\",";
                appendJsonString(out, text->toUtf8());
            }
        } else if (const auto *number = std::get_if<qint64>(&value)) {
            out += "\"i\",";
            out += QByteArray::number(*number);
        } else if (const auto *real = std::get_if<double>(&value)) {
            // JSON has no NaN or infinity. The library would write null, which decodePair does not
            // accept for "d", so the field would vanish on reading.
            if (!std::isfinite(*real)) {
                throw CloudError(
                    CloudError::Code::invalidArguments,
                    QStringLiteral("the field %1 holds a double that is not finite").arg(key));
            }
            // The library's shortest form that reads back the same double.
            out += "\"d\",";
            out += QByteArray::fromStdString(nlohmann::json(*real).dump());
        } else if (const auto *flag = std::get_if<bool>(&value)) {
            out += *flag ? "\"b\",true" : "\"b\",false";
        } else if (const auto *date = std::get_if<QDateTime>(&value)) {
            if (!date->isValid()) {
                throw CloudError(CloudError::Code::invalidArguments,
                                 QStringLiteral("the field %1 holds an invalid date").arg(key));
            }
            out += "\"t\",";
            // Only the instant is kept, not the time zone: a date given in local time reads back
            // as the same moment in UTC.
            out += QByteArray::number(date->toMSecsSinceEpoch());
        } else if (const auto *bytes = std::get_if<QByteArray>(&value)) {
            out += "\"y\",\"";
            out += bytes->toBase64();
            out += '"';
        }
        out += ']';
    }
    out += '}';
    // Measured on the finished text, so tags, escapes and base64 growth count too: 3 bytes of data
    // take 4. Exactly fieldsSizeLimit bytes still pass.
    if (out.size() > fieldsSizeLimit) {
        throw CloudError(CloudError::Code::limitExceeded,
                         QStringLiteral("the record's fields take %1 bytes, more than %2")
                             .arg(out.size())
                             .arg(fieldsSizeLimit));
    }
    return out;
}

namespace {

// Tag and JSON type must both fit; an unknown tag or a mismatch such as ["b",1] gives no value
// instead of an error.
std::optional<FieldValue> decodePair(const nlohmann::json &pair)
{
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string()) {
        return std::nullopt;
    }
    const std::string tag = pair[0].get<std::string>();
    const nlohmann::json &value = pair[1];
    if (tag == "s" && value.is_string()) {
        return fromUtf8(value.get<std::string>());
    }
    if (tag == "z" && value.is_string()) {
        return QString::fromUtf8(unbase64(value.get<std::string>()));
    }
    if (tag == "i" && value.is_number_integer()) {
        return qint64(value.get<std::int64_t>());
    }
    // Wider than the test for "i": a whole number is accepted as well, so ["d",2] reads as 2.0.
    if (tag == "d" && value.is_number()) {
        return value.get<double>();
    }
    if (tag == "b" && value.is_boolean()) {
        return value.get<bool>();
    }
    if (tag == "t" && value.is_number_integer()) {
        return utcDate(value.get<std::int64_t>());
    }
    if (tag == "y" && value.is_string()) {
        return unbase64(value.get<std::string>());
    }
    return std::nullopt;
}

// The pair as the server writes it out, ["t", value], read without building a JSON tree: a query
// answers thousands. Anything else (an escaped text, other spacing) goes the general way.
std::optional<std::optional<FieldValue>> decodeServerPair(QByteArrayView json)
{
    // The size is tested first so that the fixed positions exist. The shortest match has 8 bytes,
    // as in ["i", 5], where the slice below starts at 6, has length 1 and yields 5.
    if (json.size() < 8 || !json.startsWith("[\"") || json[3] != '"' || json[4] != ','
        || json[5] != ' ' || !json.endsWith(']')) {
        return std::nullopt;
    }
    const char tag = json[2];
    const QByteArrayView value = json.sliced(6, json.size() - 7);
    // Without a backslash the bytes between the quotes are the text itself. The size test keeps a
    // lone quote from counting as both opening and closing.
    const bool isText
        = value.size() >= 2 && value.front() == '"' && value.back() == '"' && !value.contains('\\');
    const QByteArrayView inner = isText ? value.sliced(1, value.size() - 2) : QByteArrayView();
    bool ok = false;
    switch (tag) {
    case 's':
        if (isText) {
            return std::optional<FieldValue>(QString::fromUtf8(inner));
        }
        break;
    case 'z':
        if (isText) {
            return std::optional<FieldValue>(
                QString::fromUtf8(QByteArray::fromBase64(inner.toByteArray())));
        }
        break;
    case 'y':
        if (isText) {
            return std::optional<FieldValue>(QByteArray::fromBase64(inner.toByteArray()));
        }
        break;
    case 'i':
    case 't': {
        const qint64 number = value.toLongLong(&ok);
        if (!ok) {
            break;
        }
        if (tag == 'i') {
            return std::optional<FieldValue>(number);
        }
        return std::optional<FieldValue>(utcDate(number));
    }
    case 'd': {
        const char first = value.empty() ? 0 : value.front();
        if (first == '-' || (first >= '0' && first <= '9')) {
            const double real = value.toDouble(&ok);
            if (ok) {
                return std::optional<FieldValue>(real);
            }
        }
        break;
    }
    case 'b':
        if (value == "true" || value == "false") {
            return std::optional<FieldValue>(value == "true");
        }
        break;
    default:
        break;
    }
    // Each break above ends here. The outer optional is empty, which tells decodeField to parse
    // the pair in full.
    return std::nullopt;
}

} // namespace

std::map<QString, FieldValue> decodeFields(QByteArrayView json)
{
    std::map<QString, FieldValue> fields;
    // With exceptions off, malformed or empty input gives a discarded value, which is not an
    // object and so is caught by the check below.
    const nlohmann::json object
        = nlohmann::json::parse(json.data(), json.data() + json.size(), nullptr, false);
    if (!object.is_object()) {
        throw CloudError(CloudError::Code::internalError,
                         QStringLiteral("unreadable record fields"));
    }
    for (const auto &[key, pair] : object.items()) {
        // A pair that cannot be read is left out silently, so encoding the result again would drop
        // that field.
        if (std::optional<FieldValue> decoded = decodePair(pair)) {
            fields.emplace(fromUtf8(key), std::move(*decoded));
        }
    }
    return fields;
}

std::optional<FieldValue> decodeField(QByteArrayView json)
{
    if (std::optional<std::optional<FieldValue>> quick = decodeServerPair(json)) {
        return std::move(*quick);
    }
    const nlohmann::json pair
        = nlohmann::json::parse(json.data(), json.data() + json.size(), nullptr, false);
    // Unparsable text arrives as a discarded value, fails the array test in decodePair and gives
    // none; unlike decodeFields, this does not throw for it.
    return decodePair(pair);
}

} // namespace platform::recordcoding
