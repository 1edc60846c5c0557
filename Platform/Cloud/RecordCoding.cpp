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

std::map<QString, FieldValue> decodeFields(const QByteArray &json)
{
    std::map<QString, FieldValue> fields;
    const nlohmann::json object
        = nlohmann::json::parse(json.constData(), json.constData() + json.size(), nullptr, false);
    if (!object.is_object()) {
        throw CloudError(CloudError::Code::internalError,
                         QStringLiteral("unreadable record fields"));
    }
    for (const auto &[key, pair] : object.items()) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string()) {
            continue;
        }
        const std::string tag = pair[0].get<std::string>();
        const nlohmann::json &value = pair[1];
        FieldValue decoded;
        if (tag == "s" && value.is_string()) {
            decoded = fromUtf8(value.get<std::string>());
        } else if (tag == "z" && value.is_string()) {
            decoded = QString::fromUtf8(unbase64(value.get<std::string>()));
        } else if (tag == "i" && value.is_number_integer()) {
            decoded = qint64(value.get<std::int64_t>());
        } else if (tag == "d" && value.is_number()) {
            decoded = value.get<double>();
        } else if (tag == "b" && value.is_boolean()) {
            decoded = value.get<bool>();
        } else if (tag == "t" && value.is_number_integer()) {
            decoded = QDateTime::fromMSecsSinceEpoch(value.get<std::int64_t>(), QTimeZone::utc());
        } else if (tag == "y" && value.is_string()) {
            decoded = unbase64(value.get<std::string>());
        } else {
            continue;
        }
        fields.emplace(fromUtf8(key), std::move(decoded));
    }
    return fields;
}

} // namespace platform::recordcoding
