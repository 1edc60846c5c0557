/*
 * Answers range and text queries from the ranges stored when the match was made, without running
 * ICU again; names are first turned into group numbers through the shared pattern.
 */
#include "Platform/Text/RegexMatch.h"

#include "Platform/Text/CompiledRegex.h"
#include "Platform/Text/IcuString.h"

namespace platform {

// groups must begin with a set range for the whole match, because range() without arguments
// dereferences it unchecked.
RegexMatch::RegexMatch(QString subject, std::vector<std::optional<Range>> groups,
                       std::shared_ptr<const detail::CompiledRegex> pattern)
    : m_subject(std::move(subject))
    , m_groups(std::move(groups))
    , m_pattern(std::move(pattern))
{ }

std::optional<RegexMatch::Range> RegexMatch::range(int group) const
{
    if (group < 0 || group >= static_cast<int>(m_groups.size())) {
        return std::nullopt;
    }
    return m_groups[static_cast<size_t>(group)];
}

QString RegexMatch::capturedText(int group) const
{
    const auto r = range(group);
    // A group that matched empty text and one that took no part both give an empty text; only
    // range() tells them apart.
    return r ? m_subject.mid(r->start, r->length) : QString();
}

std::optional<RegexMatch::Range> RegexMatch::range(const QString &name) const
{
    // Without a pattern no name is known. For "(?<year>\d{4})" on "in 2024", "year" is group 1 and
    // gives {3, 4}.
    const auto number = m_pattern ? m_pattern->groupNumber(name) : std::nullopt;
    return number ? range(*number) : std::nullopt;
}

QString RegexMatch::capturedText(const QString &name) const
{
    const auto r = range(name);
    return r ? m_subject.mid(r->start, r->length) : QString();
}

} // namespace platform
