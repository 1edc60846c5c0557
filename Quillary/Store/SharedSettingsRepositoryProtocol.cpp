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
        if (value < (minimum + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (negative) {
        return value;
    }
    if (value == minimum) {
        return std::nullopt;
    }
    return -value;
}

} // namespace

bool SharedSettingsRepositoryProtocol::boolean(const QString &key) const
{
    return string(key) == yes;
}

void SharedSettingsRepositoryProtocol::setBoolean(bool value, const QString &key)
{
    setString(value ? yes : no, key);
}

std::optional<qint64> SharedSettingsRepositoryProtocol::integer(const QString &key) const
{
    const std::optional<QString> text = string(key);
    if (!text) {
        return std::nullopt;
    }
    return parseStrictInteger(*text);
}

void SharedSettingsRepositoryProtocol::setInteger(qint64 value, const QString &key)
{
    setString(QString::number(value), key);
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
