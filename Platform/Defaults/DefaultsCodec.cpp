/*
 * Translates between QVariant and the tagged JSON form, in both directions. encode() first passes
 * its value through normalized(), so it has to deal with just the canonical types, and decode()
 * yields those same types again. Lists and maps are handled by recursion, and one element that
 * cannot be converted makes the whole container fail instead of being dropped. No state is kept
 * between calls.
 */
#include "Platform/Defaults/DefaultsCodec.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <cmath>
#include <limits>

namespace platform {

namespace {

using nlohmann::json;

json tagged(const char *type, json value)
{
    return json {{"type", type}, {"value", std::move(value)}};
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// The value must be a JSON string, as get() throws for other kinds; decode() checks this before it
// calls.
QString fromUtf8(const json &value)
{
    return QString::fromStdString(value.get<std::string>());
}

} // namespace

// Applying it to a value that is already canonical changes nothing, which lets encode() call it
// again for each nested element.
std::optional<QVariant> DefaultsCodec::normalized(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QVariant(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // The store holds signed 64-bit integers: 9223372036854775807 still fits, while
        // 9223372036854775808 is refused because it would turn negative.
        if (value.toULongLong() > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return QVariant(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QString:
        return QVariant(value.toString());
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid()) {
            return std::nullopt;
        }
        return QVariant(date.toUTC());
    }
    case QMetaType::QByteArray:
        return QVariant(value.toByteArray());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QVariantList list;
        // toList() also turns a string list into a list of string variants, so both cases share
        // this loop.
        for (const QVariant &item : value.toList()) {
            auto normal = normalized(item);
            if (!normal) {
                return std::nullopt;
            }
            list.append(*normal);
        }
        return QVariant(list);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap map;
        // A hash becomes a map here, which gives its keys a fixed order.
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            auto normal = normalized(it.value());
            if (!normal) {
                return std::nullopt;
            }
            map.insert(it.key(), *normal);
        }
        return QVariant(map);
    }
    default:
        return std::nullopt;
    }
}

std::optional<json> DefaultsCodec::encode(const QVariant &value)
{
    const auto normal = normalized(value);
    if (!normal) {
        return std::nullopt;
    }
    switch (normal->typeId()) {
    case QMetaType::Bool:
        return tagged("bool", normal->toBool());
    case QMetaType::LongLong:
        return tagged("integer", static_cast<std::int64_t>(normal->toLongLong()));
    case QMetaType::Double: {
        const double number = normal->toDouble();
        if (!std::isfinite(number)) {
            // JSON has no infinities or NaN; storing one would write null and lose the type.
            return std::nullopt;
        }
        return tagged("double", number);
    }
    case QMetaType::QString:
        return tagged("string", utf8(normal->toString()));
    case QMetaType::QDateTime:
        // normalized() has already moved the date to UTC, so the text ends in Z and does not
        // depend on the local time zone.
        return tagged("date", utf8(normal->toDateTime().toString(Qt::ISODateWithMs)));
    case QMetaType::QByteArray:
        return tagged("data", normal->toByteArray().toBase64().toStdString());
    case QMetaType::QVariantList: {
        json items = json::array();
        for (const QVariant &item : normal->toList()) {
            auto encoded = encode(item);
            if (!encoded) {
                return std::nullopt;
            }
            items.push_back(std::move(*encoded));
        }
        return tagged("array", std::move(items));
    }
    case QMetaType::QVariantMap: {
        json members = json::object();
        const QVariantMap map = normal->toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            auto encoded = encode(it.value());
            if (!encoded) {
                return std::nullopt;
            }
            members[utf8(it.key())] = std::move(*encoded);
        }
        return tagged("dictionary", std::move(members));
    }
    default:
        return std::nullopt;
    }
}

// The tag and the kind of JSON value must agree; a known tag with the wrong kind of value falls
// through to the end and gives nothing, just like an unknown tag.
std::optional<QVariant> DefaultsCodec::decode(const json &stored)
{
    // Members are looked up only after contains(), because operator[] on a const object has no
    // defined result for a missing key.
    if (!stored.is_object() || !stored.contains("type") || !stored.contains("value")
        || !stored["type"].is_string()) {
        return std::nullopt;
    }
    const std::string type = stored["type"].get<std::string>();
    const json &value = stored["value"];
    if (type == "bool" && value.is_boolean()) {
        return QVariant(value.get<bool>());
    }
    // The JSON parser keeps non-negative numbers as unsigned, so 42 arrives that way and is
    // accepted. An unsigned value above the signed maximum is refused, since get<std::int64_t>()
    // would wrap it to a negative number.
    if (type == "integer" && value.is_number_integer()
        && !(value.is_number_unsigned()
             && value.get<std::uint64_t>()
                 > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))) {
        return QVariant(static_cast<qint64>(value.get<std::int64_t>()));
    }
    // Any JSON number will do, so a hand-written 2 is read as 2.0.
    if (type == "double" && value.is_number()) {
        return QVariant(value.get<double>());
    }
    if (type == "string" && value.is_string()) {
        return QVariant(fromUtf8(value));
    }
    if (type == "date" && value.is_string()) {
        const QDateTime date = QDateTime::fromString(fromUtf8(value), Qt::ISODateWithMs);
        if (!date.isValid()) {
            return std::nullopt;
        }
        // Text with another offset is accepted and moved to UTC: 13:04:05.678+01:00 becomes
        // 12:04:05.678Z.
        return QVariant(date.toUTC());
    }
    if (type == "data" && value.is_string()) {
        // Without the abort option Qt skips invalid characters and returns altered bytes; here
        // damaged text gives nothing.
        auto decoded
            = QByteArray::fromBase64Encoding(QByteArray::fromStdString(value.get<std::string>()),
                                             QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            return std::nullopt;
        }
        return QVariant(*decoded);
    }
    if (type == "array" && value.is_array()) {
        QVariantList list;
        for (const json &item : value) {
            auto decoded = decode(item);
            if (!decoded) {
                return std::nullopt;
            }
            list.append(*decoded);
        }
        return QVariant(list);
    }
    if (type == "dictionary" && value.is_object()) {
        QVariantMap map;
        for (auto it = value.begin(); it != value.end(); ++it) {
            auto decoded = decode(it.value());
            if (!decoded) {
                return std::nullopt;
            }
            map.insert(QString::fromStdString(it.key()), *decoded);
        }
        return QVariant(map);
    }
    return std::nullopt;
}

} // namespace platform
