#pragma once

#include "Platform/Text/Regex.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillary {

// The token pattern of placeholderRegex, searched in time linear in the text. It finds exactly the
// matches of its ICU pattern, but a search does not try the pattern at every "{@" of a line that
// has no "@}" left: a token lies on one line and ends at the first "@}" after its kind, so once a
// start finds no "@}" before the end of its line, no later start on that line can match either.
// Plain ICU searching would run to the end of the line from every start, so many unclosed tokens
// on one long line would cost their number times the line's length.
class PlaceholderPattern
{
public:
    explicit PlaceholderPattern(platform::Regex regex);

    // The ICU pattern itself.
    const platform::Regex &regex() const { return m_regex; }
    QString pattern() const { return m_regex.pattern(); }

    // The first match that starts at or after `from`.
    std::optional<platform::RegexMatch> firstMatch(const QString &subject,
                                                   qsizetype from = 0) const;
    // Every non-overlapping match, in order.
    std::vector<platform::RegexMatch> allMatches(const QString &subject) const;
    bool contains(const QString &subject) const;
    // The subject with every match replaced by the text, taken literally.
    QString replacedWith(const QString &subject, const QString &text) const;

    // The characters at which a token's line ends: where "." stops in an ICU pattern without the
    // dot-all option.
    static bool isLineTerminator(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
    }

private:
    platform::Regex m_regex;
};

} // namespace quillary
