/*
 * Gives typed access to the members of a JSON object by pairing a lookup with a conversion. The
 * lookups, required() and optional(), decide what a missing or null member means; the static
 * converters check the JSON type and build the Qt value. Both families of public methods share the
 * converters, so a member is checked alike whether it is required or not. The reader keeps no
 * state except a reference to the JSON.
 */
#pragma once

#include "Quillary/Store/DecodingError.h"
#include "Quillary/Store/ReferenceDate.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace quillary {

// Reads the members of one JSON object of the library's documents (nlohmann::json or
// ordered_json): a required member must be present and not null, an optional one may be missing
// or null, and every present member must have the expected JSON type. Dates are seconds since
// 2001-01-01. Every failure throws DecodingError naming the member.
template<typename BasicJson>
class JsonObjectReader
{
public:
    // `expected` names the object in the error when the JSON is no object at all.
    explicit JsonObjectReader(const BasicJson &json, const char *expected = "a JSON object")
        : m_json(json)
    {
        // Checked once here because find() on an array or a number just reports nothing found:
        // every optional member would then read as missing instead of failing.
        if (!json.is_object()) {
            throw DecodingError(DecodingError::Kind::typeMismatch, QString(),
                                QStringLiteral("Expected %1").arg(QLatin1String(expected)));
        }
    }

    QString requiredString(const char *key) const { return toString(key, required(key)); }
    QDateTime requiredDate(const char *key) const { return toDate(key, required(key)); }
    qint64 requiredInteger(const char *key) const { return toInteger(key, required(key)); }
    // Only the array itself is checked; its elements may be of any type and are left to the
    // caller. The result refers into the document and is valid only as long as that is.
    const BasicJson &requiredArray(const char *key) const
    {
        const BasicJson &value = required(key);
        if (!value.is_array()) {
            mismatch(key, "an array");
        }
        return value;
    }

    std::optional<QString> optionalString(const char *key) const
    {
        return optionalValue(key, &JsonObjectReader::toString);
    }
    std::optional<QStringList> optionalStringArray(const char *key) const
    {
        return optionalValue(key, &JsonObjectReader::toStringArray);
    }
    std::optional<QDateTime> optionalDate(const char *key) const
    {
        return optionalValue(key, &JsonObjectReader::toDate);
    }
    std::optional<bool> optionalBool(const char *key) const
    {
        return optionalValue(key, &JsonObjectReader::toBool);
    }
    std::optional<qint64> optionalInteger(const char *key) const
    {
        return optionalValue(key, &JsonObjectReader::toInteger);
    }

private:
    // Folds a missing member and a null one into nullptr. Otherwise the pointer leads into the
    // document, not to a copy.
    const BasicJson *optional(const char *key) const
    {
        const auto found = m_json.find(key);
        if (found == m_json.end() || found->is_null()) {
            return nullptr;
        }
        return &*found;
    }

    // Unlike optional(), keeps the two cases apart, as keyNotFound and valueNotFound.
    const BasicJson &required(const char *key) const
    {
        const auto found = m_json.find(key);
        if (found == m_json.end()) {
            throw DecodingError(DecodingError::Kind::keyNotFound, QString::fromLatin1(key), {});
        }
        if (found->is_null()) {
            throw DecodingError(DecodingError::Kind::valueNotFound, QString::fromLatin1(key), {});
        }
        return *found;
    }

    // Being noreturn, it lets a converter end in a call to it without returning a value.
    [[noreturn]] static void mismatch(const char *key, const char *expected)
    {
        throw DecodingError(DecodingError::Kind::typeMismatch, QString::fromLatin1(key),
                            QStringLiteral("Expected %1").arg(QLatin1String(expected)));
    }

    static QString toString(const char *key, const BasicJson &value)
    {
        if (!value.is_string()) {
            mismatch(key, "a string");
        }
        return QString::fromStdString(value.template get<std::string>());
    }

    // T is deduced from the converter passed in: &toBool makes it bool and the result
    // std::optional<bool>. The converter runs only for a member that is there, so a wrong type
    // still throws, and only absence or null gives nullopt.
    template<typename T>
    std::optional<T> optionalValue(const char *key,
                                   T (*convert)(const char *, const BasicJson &)) const
    {
        const BasicJson *value = optional(key);
        return value ? std::optional<T>(convert(key, *value)) : std::nullopt;
    }

    // An empty array gives an empty list, which callers can tell from the nullopt of a missing
    // member. Order and duplicates are kept.
    static QStringList toStringArray(const char *key, const BasicJson &value)
    {
        if (!value.is_array()) {
            mismatch(key, "an array of strings");
        }
        QStringList list;
        for (const BasicJson &element : value) {
            if (!element.is_string()) {
                mismatch(key, "an array of strings");
            }
            list.append(QString::fromStdString(element.template get<std::string>()));
        }
        return list;
    }

    static bool toBool(const char *key, const BasicJson &value)
    {
        if (!value.is_boolean()) {
            mismatch(key, "a boolean");
        }
        return value.template get<bool>();
    }

    static qint64 toInteger(const char *key, const BasicJson &value)
    {
        // is_number_integer() is true for unsigned numbers too, hence the second test. The parser
        // stores -5 as signed and 5 as unsigned, so parsed negative integers are taken here and
        // the others below.
        if (value.is_number_integer() && !value.is_number_unsigned()) {
            return value.template get<qint64>();
        }
        if (value.is_number_unsigned()) {
            const auto number = value.template get<std::uint64_t>();
            // 9223372036854775807 passes; 9223372036854775808 would turn negative in the cast and
            // goes on to the mismatch instead.
            if (number <= std::uint64_t(std::numeric_limits<qint64>::max())) {
                return qint64(number);
            }
        } else if (value.is_number_float()) {
            // An integral number written with a fraction part (3.0) is still that integer.
            const double number = value.template get<double>();
            // The bounds are -2^63 and 2^63. The lower one is a valid qint64 and is included; the
            // upper one is one too many and is excluded, as the largest qint64 has no exact
            // double. The range must be tested before the cast, which is undefined for values
            // outside it. 3.0 passes, 3.5 fails the trunc comparison.
            if (std::isfinite(number) && std::trunc(number) == number
                && number >= -9.2233720368547758e18 && number < 9.2233720368547758e18) {
                return qint64(number);
            }
        }
        // Ends here for integers too large, fractions, and values that are no number at all.
        mismatch(key, "a 64-bit integer");
    }

    // Whole and fractional numbers are both accepted, and negative ones lie before 2001: 86400 is
    // one day after the reference date, -86400 one day before. A string is a typeMismatch, but a
    // number such as 1.0e14 has the right type and is reported as dataCorrupted.
    static QDateTime toDate(const char *key, const BasicJson &value)
    {
        if (!value.is_number()) {
            mismatch(key, "a date as seconds since 2001-01-01");
        }
        const double seconds = value.template get<double>();
        // Beyond about 300,000 years either way a date has no meaning and no exact millisecond.
        if (!std::isfinite(seconds) || std::fabs(seconds) > 1.0e13) {
            throw DecodingError(DecodingError::Kind::dataCorrupted, QString::fromLatin1(key),
                                QStringLiteral("The date is out of range"));
        }
        return referenceDate::dateFromSecondsSinceReferenceDate(seconds);
    }

    // A reference, so the JSON must outlive the reader; one built on a temporary would dangle
    // after that statement.
    const BasicJson &m_json;
};

} // namespace quillary
