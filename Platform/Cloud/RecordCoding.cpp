#include "Platform/Cloud/RecordCoding.h"

#include "Platform/Cloud/CloudError.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <nlohmann/json.hpp>

#include <cmath>

namespace platform::recordcoding {

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

std::string base64(const QByteArray &bytes)
{
    return bytes.toBase64().toStdString();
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
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,254}$"));
    return pattern.match(key).hasMatch();
}

QByteArray encodeFields(const std::map<QString, FieldValue> &fields)
{
    nlohmann::json object = nlohmann::json::object();
    for (const auto &[key, value] : fields) {
        if (!isValidKey(key)) {
            throw CloudError(CloudError::Code::invalidArguments,
                             QStringLiteral("invalid field key: ") + key.left(64));
        }
        nlohmann::json pair;
        if (const auto *text = std::get_if<QString>(&value)) {
            if (text->contains(QChar(0))) {
                pair = {"z", base64(text->toUtf8())};
            } else {
                pair = {"s", utf8(*text)};
            }
        } else if (const auto *number = std::get_if<qint64>(&value)) {
            pair = {"i", static_cast<std::int64_t>(*number)};
        } else if (const auto *real = std::get_if<double>(&value)) {
            if (!std::isfinite(*real)) {
                throw CloudError(
                    CloudError::Code::invalidArguments,
                    QStringLiteral("the field %1 holds a double that is not finite").arg(key));
            }
            pair = {"d", *real};
        } else if (const auto *flag = std::get_if<bool>(&value)) {
            pair = {"b", *flag};
        } else if (const auto *date = std::get_if<QDateTime>(&value)) {
            if (!date->isValid()) {
                throw CloudError(CloudError::Code::invalidArguments,
                                 QStringLiteral("the field %1 holds an invalid date").arg(key));
            }
            pair = {"t", static_cast<std::int64_t>(date->toMSecsSinceEpoch())};
        } else if (const auto *bytes = std::get_if<QByteArray>(&value)) {
            pair = {"y", base64(*bytes)};
        }
        object[utf8(key)] = std::move(pair);
    }
    const std::string text = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > std::size_t(fieldsSizeLimit)) {
        throw CloudError(CloudError::Code::limitExceeded,
                         QStringLiteral("the record's fields take %1 bytes, more than %2")
                             .arg(text.size())
                             .arg(fieldsSizeLimit));
    }
    return QByteArray::fromStdString(text);
}

namespace {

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
    if (json.size() < 8 || !json.startsWith("[\"") || json[3] != '"' || json[4] != ','
        || json[5] != ' ' || !json.endsWith(']')) {
        return std::nullopt;
    }
    const char tag = json[2];
    const QByteArrayView value = json.sliced(6, json.size() - 7);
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
    return std::nullopt;
}

} // namespace

std::map<QString, FieldValue> decodeFields(QByteArrayView json)
{
    std::map<QString, FieldValue> fields;
    const nlohmann::json object
        = nlohmann::json::parse(json.data(), json.data() + json.size(), nullptr, false);
    if (!object.is_object()) {
        throw CloudError(CloudError::Code::internalError,
                         QStringLiteral("unreadable record fields"));
    }
    for (const auto &[key, pair] : object.items()) {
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
    return decodePair(pair);
}

} // namespace platform::recordcoding
