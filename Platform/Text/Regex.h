#pragma once

#include "Platform/Text/RegexMatch.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A compiled ICU regular expression over UTF-16 text. All offsets are UTF-16 code units of the
// QString searched, so they can be used with QString::mid and friends directly. \w, \d, \s and \b
// follow Unicode properties, as ICU defines them.
//
// A Regex is immutable and cheap to copy (the compiled pattern is shared). Every search makes its
// own matcher, so one Regex may be used from several threads at once.
class Regex
{
public:
    enum Option : unsigned {
        NoOptions = 0,
        CaseInsensitive = 1u << 0,
        // Whitespace and #-comments in the pattern are ignored.
        Comments = 1u << 1,
        // The pattern is matched as literal text; metacharacters have no meaning.
        Literal = 1u << 2,
        // "." also matches line terminators.
        DotAll = 1u << 3,
        // "^" and "$" match at the start and end of every line.
        Multiline = 1u << 4,
        // Only "\n" is a line terminator for ".", "^" and "$".
        UnixLines = 1u << 5,
        // \b uses Unicode word boundaries instead of the simple \w/\W rule.
        UnicodeWordBoundaries = 1u << 6,
    };
    using Options = unsigned;

    // Compiles the pattern. On a bad pattern the result is empty and, when errorMessage is given,
    // it receives a readable reason with the offset of the fault.
    static std::optional<Regex> compile(const QString &pattern, Options options = NoOptions,
                                        QString *errorMessage = nullptr);

    // A pattern that matches the text literally, for building larger patterns from user input.
    static QString escapedPattern(const QString &text);
    // A replacement template that inserts the text literally ("$" and "\" lose their meaning).
    static QString escapedTemplate(const QString &text);

    QString pattern() const;
    Options options() const;
    // The number of capture groups, not counting the whole match.
    int captureCount() const;
    // The number of the named group "(?<name>...)", or empty when the pattern has no such group.
    std::optional<int> groupNumber(const QString &name) const;

    // The first match that starts at or after `from`.
    std::optional<RegexMatch> firstMatch(const QString &subject, qsizetype from = 0) const;
    // Every non-overlapping match, in order.
    std::vector<RegexMatch> allMatches(const QString &subject) const;
    bool contains(const QString &subject) const;
    // Whether the whole subject matches.
    bool matchesEntirely(const QString &subject) const;

    // Anchored attempts on one subject: the match that starts exactly at `start` and ends at or
    // before `end`, or nothing. Lookarounds still see the text outside [start, end). One matcher
    // serves every attempt, so many attempts cost no more than the text they look at. The scanner
    // keeps its own reference to the subject.
    class Scanner
    {
    public:
        Scanner(Scanner &&) noexcept;
        Scanner &operator=(Scanner &&) noexcept;
        ~Scanner();

        const QString &subject() const;
        std::optional<RegexMatch> matchAt(qsizetype start, qsizetype end);

    private:
        friend class Regex;
        struct State;
        explicit Scanner(std::unique_ptr<State> state);
        std::unique_ptr<State> m_state;
    };
    Scanner scanner(const QString &subject) const;

    // Replaces every match with the template, in which "$n" and "${name}" insert a group and "\"
    // escapes the next character. A template that names a missing group gives an empty result and
    // the reason in errorMessage.
    std::optional<QString> replaceAll(const QString &subject, const QString &replacementTemplate,
                                      QString *errorMessage = nullptr) const;

private:
    explicit Regex(std::shared_ptr<const detail::CompiledRegex> compiled);

    std::shared_ptr<const detail::CompiledRegex> m_compiled;
};

} // namespace platform
