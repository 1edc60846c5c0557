#pragma once

#include "Platform/Text/TextRange.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

namespace detail {
struct CompiledRegex;
}

// One match of a Regex: the range of the whole match and of every capture group, in UTF-16 code
// units of the subject. A group that took no part in the match has no range.
class RegexMatch
{
public:
    using Range = TextRange;

    RegexMatch(QString subject, std::vector<std::optional<Range>> groups,
               std::shared_ptr<const detail::CompiledRegex> pattern);

    // The whole match.
    Range range() const { return *m_groups.front(); }
    QString captured() const { return capturedText(0); }
    // The number of capture groups, not counting the whole match.
    int captureCount() const { return static_cast<int>(m_groups.size()) - 1; }
    // Group 0 is the whole match. Out-of-range numbers and groups that did not take part give no
    // range and an empty text.
    std::optional<Range> range(int group) const;
    QString capturedText(int group) const;
    // The same for a named group "(?<name>...)"; an unknown name gives nothing.
    std::optional<Range> range(const QString &name) const;
    QString capturedText(const QString &name) const;

    const QString &subject() const { return m_subject; }

private:
    QString m_subject;
    std::vector<std::optional<Range>> m_groups;
    std::shared_ptr<const detail::CompiledRegex> m_pattern;
};

} // namespace platform
