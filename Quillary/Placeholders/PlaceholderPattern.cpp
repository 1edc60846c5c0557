#include "Quillary/Placeholders/PlaceholderPattern.h"

namespace quillary {

namespace {

const QString tokenStart = QStringLiteral("{@");
const QString tokenEnd = QStringLiteral("@}");

// One search over one subject. Every position it looks at lies before the end of the match it
// returns (or of the subject when there is none), and it looks at each one a bounded number of
// times, whatever the number of starts.
class Search
{
public:
    Search(const platform::Regex &regex, const QString &subject)
        : m_scanner(regex.scanner(subject))
        , m_subject(m_scanner.subject())
    { }

    std::optional<platform::RegexMatch> next(qsizetype from)
    {
        qsizetype position = from;
        while (position < m_subject.size()) {
            const qsizetype start = m_subject.indexOf(tokenStart, position);
            if (start < 0) {
                return std::nullopt;
            }
            // The kind follows "{@" and holds no "@", so the token can only end at the first "@}"
            // after its "{@".
            if (m_close < start + tokenStart.size()) {
                m_close = m_subject.indexOf(tokenEnd, start + tokenStart.size());
                if (m_close < 0) {
                    return std::nullopt;
                }
            }
            if (const std::optional<qsizetype> lineEnd = terminatorBefore(start, m_close)) {
                // No start on the rest of this line can reach an "@}".
                position = *lineEnd + 1;
                continue;
            }
            if (std::optional<platform::RegexMatch> match
                = m_scanner.matchAt(start, m_close + tokenEnd.size())) {
                return match;
            }
            position = start + 1;
        }
        return std::nullopt;
    }

private:
    // The first line terminator in [start, end), remembering the stretch already known to hold
    // none, so that starts between one "{@" and the next "@}" do not look at it again.
    std::optional<qsizetype> terminatorBefore(qsizetype start, qsizetype end)
    {
        if (start > m_clearUntil || start < m_clearFrom) {
            m_clearFrom = start;
            m_clearUntil = start;
        }
        for (qsizetype i = m_clearUntil; i < end; ++i) {
            if (PlaceholderPattern::isLineTerminator(m_subject.at(i))) {
                m_clearFrom = i + 1;
                m_clearUntil = i + 1;
                return i;
            }
        }
        m_clearUntil = std::max(m_clearUntil, end);
        return std::nullopt;
    }

    platform::Regex::Scanner m_scanner;
    const QString &m_subject;
    qsizetype m_close = -1;
    // [m_clearFrom, m_clearUntil) holds no line terminator.
    qsizetype m_clearFrom = 0;
    qsizetype m_clearUntil = 0;
};

} // namespace

PlaceholderPattern::PlaceholderPattern(platform::Regex regex)
    : m_regex(std::move(regex))
{ }

std::optional<platform::RegexMatch> PlaceholderPattern::firstMatch(const QString &subject,
                                                                   qsizetype from) const
{
    if (from < 0 || from > subject.size()) {
        return std::nullopt;
    }
    return Search(m_regex, subject).next(from);
}

std::vector<platform::RegexMatch> PlaceholderPattern::allMatches(const QString &subject) const
{
    std::vector<platform::RegexMatch> matches;
    Search search(m_regex, subject);
    qsizetype from = 0;
    while (std::optional<platform::RegexMatch> match = search.next(from)) {
        from = match->range().end();
        matches.push_back(std::move(*match));
    }
    return matches;
}

bool PlaceholderPattern::contains(const QString &subject) const
{
    return firstMatch(subject).has_value();
}

QString PlaceholderPattern::replacedWith(const QString &subject, const QString &text) const
{
    QString result;
    qsizetype copied = 0;
    for (const platform::RegexMatch &match : allMatches(subject)) {
        result += QStringView(subject).mid(copied, match.range().start - copied);
        result += text;
        copied = match.range().end();
    }
    if (copied == 0) {
        return subject;
    }
    result += QStringView(subject).mid(copied);
    return result;
}

} // namespace quillary
