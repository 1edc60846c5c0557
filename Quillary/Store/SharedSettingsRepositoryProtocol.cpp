/*
 * Builds typed settings on the text operations that a subclass supplies: booleans are stored as
 * YES or NO, integers as decimal text. Reading is strict, so text in another form counts as false
 * or as no number. addToInteger computes its sum inside updateString, from the text handed to it
 * there and not from an earlier read.
 */
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"

#include "Quillary/Store/SharedSettingsKeys.h"

#include <limits>

namespace quillary {

namespace {

const QString yes = QStringLiteral("YES");
const QString no = QStringLiteral("NO");

// Strictly decimal: no white space, separators, fraction or exponent, which the general number
// parsers would let through.
std::optional<qint64> parseStrictInteger(const QString &text)
{
    qsizetype index = 0;
    bool negative = false;
    if (index < text.size() && (text[index] == u'+' || text[index] == u'-')) {
        negative = text[index] == u'-';
        ++index;
    }
    // Empty text and a lone sign both end here.
    if (index == text.size()) {
        return std::nullopt;
    }
    // Accumulated as a negative number, whose range is one larger, so that the minimum fits.
    qint64 value = 0;
    constexpr qint64 minimum = std::numeric_limits<qint64>::min();
    for (; index < text.size(); ++index) {
        const char16_t c = text[index].unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const int digit = c - u'0';
        // Tests value * 10 - digit against the minimum without computing it, as it could overflow.
        // The division rounds toward zero, which keeps the limit exact: at -922337203685477580 a
        // digit 8 passes and gives the minimum, while for 9 the bound is -922337203685477579 and
        // the text is refused.
        if (value < (minimum + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (negative) {
        return value;
    }
    // The minimum has no positive counterpart, so 9223372036854775808 is refused without a minus
    // sign; negating it would overflow.
    if (value == minimum) {
        return std::nullopt;
    }
    return -value;
}

} // namespace

bool SharedSettingsRepositoryProtocol::boolean(const QString &key) const
{
    // An exact comparison: a missing key, NO and even a lower-case yes all read as false.
    return string(key) == yes;
}

bool SharedSettingsRepositoryProtocol::setBoolean(bool value, const QString &key)
{
    return setString(value ? yes : no, key);
}

std::optional<qint64> SharedSettingsRepositoryProtocol::integer(const QString &key) const
{
    const std::optional<QString> text = string(key);
    if (!text) {
        return std::nullopt;
    }
    return parseStrictInteger(*text);
}

std::optional<qint64> SharedSettingsRepositoryProtocol::parseInteger(const QString &text)
{
    return parseStrictInteger(text);
}

bool SharedSettingsRepositoryProtocol::setInteger(qint64 value, const QString &key)
{
    return setString(QString::number(value), key);
}

std::optional<qint64> SharedSettingsRepositoryProtocol::addToInteger(const QString &key,
                                                                     qint64 amount)
{
    qint64 result = 0;
    const bool stored = updateString(key, [&result, amount](const std::optional<QString> &text) {
        // Missing or unreadable text counts as 0, so the write replaces it.
        const qint64 current = text ? parseStrictInteger(*text).value_or(0) : 0;
        // The sum stops at the limits of qint64. The amount is subtracted from the limit because
        // current + amount could itself overflow: with current 2 below the maximum and amount 5,
        // the result is the maximum.
        if (amount > 0 && current > std::numeric_limits<qint64>::max() - amount) {
            result = std::numeric_limits<qint64>::max();
        } else if (amount < 0 && current < std::numeric_limits<qint64>::min() - amount) {
            result = std::numeric_limits<qint64>::min();
        } else {
            result = current + amount;
        }
        return std::optional<QString>(QString::number(result));
    });
    // The computed sum is dropped when it was not stored, so a returned number is one that was
    // written.
    if (!stored) {
        return std::nullopt;
    }
    return result;
}

QStringList SharedSettingsRepositoryProtocol::selectedSnippetTags() const
{
    return decodedJSON<QStringList>(SharedSettingsKeys::selectedSnippetTags())
        .value_or(QStringList());
}

bool SharedSettingsRepositoryProtocol::trackUsageOfSharedSnippets() const
{
    return boolean(SharedSettingsKeys::trackUsageOfSharedSnippets());
}

} // namespace quillary
