/*
 * Compiles patterns with ICU and runs them over QString text without copying it. compile() puts
 * the ICU pattern, its options and its group count into one shared object that every Regex copy,
 * match and scanner refers to. Each search checks that the lengths fit ICU, wraps the subject in a
 * view, makes a matcher on that view and turns a hit into a RegexMatch through currentMatch().
 * Scanner instead keeps one matcher together with the text it reads, so that repeated anchored
 * attempts can reuse it.
 */
#include "Platform/Text/Regex.h"

#include "Platform/Text/CompiledRegex.h"
#include "Platform/Text/IcuString.h"

#include <unicode/parseerr.h>
#include <unicode/uchar.h>
#include <unicode/utypes.h>

#include <utility>

namespace platform {

namespace {

// Option bits have their own numbering and must be translated: Regex::Comments is 2, the value ICU
// uses for case-insensitive matching. Bits outside the table are dropped, so a new option needs a
// row here.
uint32_t icuFlags(Regex::Options options)
{
    static constexpr std::pair<Regex::Option, uint32_t> flags[] = {
        {Regex::CaseInsensitive, UREGEX_CASE_INSENSITIVE},
        {Regex::Comments, UREGEX_COMMENTS},
        {Regex::Literal, UREGEX_LITERAL},
        {Regex::DotAll, UREGEX_DOTALL},
        {Regex::Multiline, UREGEX_MULTILINE},
        {Regex::UnixLines, UREGEX_UNIX_LINES},
        {Regex::UnicodeWordBoundaries, UREGEX_UWORD},
    };
    uint32_t result = 0;
    for (const auto &[option, flag] : flags) {
        if (options & option) {
            result |= flag;
        }
    }
    return result;
}

void setError(QString *errorMessage, const QString &text)
{
    if (errorMessage) {
        *errorMessage = text;
    }
}

// Call only right after a successful find(), matches() or lookingAt(). Otherwise ICU reports an
// error for every group, group 0 ends up without a range, and RegexMatch::range() would
// dereference an empty optional.
RegexMatch currentMatch(const QString &subject, const icu::RegexMatcher &matcher,
                        const std::shared_ptr<const detail::CompiledRegex> &compiled)
{
    std::vector<std::optional<RegexMatch::Range>> groups;
    const int32_t count = matcher.groupCount();
    groups.reserve(static_cast<size_t>(count) + 1);
    // Runs to count inclusive because group 0 is the whole match. "(a)|(b)" on "xb" gives {1, 1}
    // for group 0, nothing for group 1, where ICU reports start -1, and {1, 1} for group 2.
    for (int32_t group = 0; group <= count; ++group) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t start = matcher.start(group, status);
        const int32_t end = matcher.end(group, status);
        if (U_FAILURE(status) || start < 0) {
            groups.emplace_back(std::nullopt);
        } else {
            groups.emplace_back(RegexMatch::Range {start, end - start});
        }
    }
    return RegexMatch(subject, std::move(groups), compiled);
}

} // namespace

Regex::Regex(std::shared_ptr<const detail::CompiledRegex> compiled)
    : m_compiled(std::move(compiled))
{ }

std::optional<Regex> Regex::compile(const QString &pattern, Options options, QString *errorMessage)
{
    if (!icustring::fits(pattern)) {
        setError(errorMessage, QStringLiteral("The pattern is too long."));
        return std::nullopt;
    }
    // Zeroed so that the offset in the message is defined even if ICU fails without setting it.
    UParseError parseError {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> icuPattern(icu::RegexPattern::compile(
        icustring::view(pattern), icuFlags(options), parseError, status));
    if (U_FAILURE(status) || !icuPattern) {
        setError(errorMessage,
                 QStringLiteral("Invalid regular expression (%1) at offset %2.")
                     .arg(QString::fromLatin1(u_errorName(status)))
                     .arg(parseError.offset));
        return std::nullopt;
    }
    // The group count is only available from a matcher; ask once here.
    std::unique_ptr<icu::RegexMatcher> probe(icuPattern->matcher(status));
    if (U_FAILURE(status) || !probe) {
        setError(errorMessage, QString::fromLatin1(u_errorName(status)));
        return std::nullopt;
    }
    // Filled while still mutable; the Regex then holds it as a pointer to const, which is what
    // lets copies share it.
    auto compiled = std::make_shared<detail::CompiledRegex>();
    compiled->captureCount = probe->groupCount();
    compiled->pattern = pattern;
    compiled->options = options;
    // Moving the pointer leaves the ICU pattern at its address, so the probe that refers to it
    // stays valid until the function ends.
    compiled->icuPattern = std::move(icuPattern);
    return Regex(std::move(compiled));
}

QString Regex::escapedPattern(const QString &text)
{
    QString result;
    // Each code unit gains at most one backslash, so twice the length is the upper bound.
    result.reserve(text.size() * 2);
    for (const QChar c : text) {
        // A backslash before any non-alphanumeric character makes it literal in ICU patterns,
        // also in comments mode, where unescaped pattern white space (some of it beyond ASCII,
        // such as U+2028) would be dropped.
        if ((c.unicode() < 0x80 && !c.isLetterOrNumber())
            || u_hasBinaryProperty(c.unicode(), UCHAR_PATTERN_WHITE_SPACE)) {
            // ASCII letters and digits stay bare because a backslash would give them a meaning, as
            // in "\d" or "\1". "a.b" becomes "a\.b".
            result.append(QLatin1Char('\\'));
        }
        result.append(c);
    }
    return result;
}

QString Regex::escapedTemplate(const QString &text)
{
    QString result;
    result.reserve(text.size() * 2);
    for (const QChar c : text) {
        // Only these two characters are special in a template: "$5" becomes "\$5" and is inserted
        // as plain text instead of group 5.
        if (c == QLatin1Char('\\') || c == QLatin1Char('$')) {
            result.append(QLatin1Char('\\'));
        }
        result.append(c);
    }
    return result;
}

QString Regex::pattern() const
{
    return m_compiled->pattern;
}

Regex::Options Regex::options() const
{
    return m_compiled->options;
}

int Regex::captureCount() const
{
    return m_compiled->captureCount;
}

std::optional<int> Regex::groupNumber(const QString &name) const
{
    return m_compiled->groupNumber(name);
}

std::optional<RegexMatch> Regex::firstMatch(const QString &subject, qsizetype from) const
{
    // from may equal the size, since a pattern such as "$" can still match the empty text at the
    // end.
    if (!icustring::fits(subject) || from < 0 || from > subject.size()) {
        return std::nullopt;
    }
    // An ICU matcher refers to its input instead of copying it, so the view is declared first and
    // destroyed last. The other searches keep the same order.
    const icu::UnicodeString input = icustring::view(subject);
    const auto matcher = m_compiled->matcher(input);
    UErrorCode status = U_ZERO_ERROR;
    // The whole subject remains the input, so a lookbehind at from still sees the text before it.
    if (!matcher || !matcher->find(from, status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    return currentMatch(subject, *matcher, m_compiled);
}

std::vector<RegexMatch> Regex::allMatches(const QString &subject) const
{
    std::vector<RegexMatch> matches;
    if (!icustring::fits(subject)) {
        return matches;
    }
    const icu::UnicodeString input = icustring::view(subject);
    const auto matcher = m_compiled->matcher(input);
    if (!matcher) {
        return matches;
    }
    // The matcher resumes after the previous match: "x*" on "ab" gives empty matches at 0, 1 and
    // 2. An ICU error ends the loop and the matches found so far are returned.
    UErrorCode status = U_ZERO_ERROR;
    // find() steps past an empty match by itself, so the loop always ends.
    while (matcher->find(status) && U_SUCCESS(status)) {
        matches.push_back(currentMatch(subject, *matcher, m_compiled));
    }
    return matches;
}

bool Regex::contains(const QString &subject) const
{
    return firstMatch(subject).has_value();
}

bool Regex::matchesEntirely(const QString &subject) const
{
    if (!icustring::fits(subject)) {
        return false;
    }
    const icu::UnicodeString input = icustring::view(subject);
    const auto matcher = m_compiled->matcher(input);
    if (!matcher) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    // matches() backtracks until the match reaches the end: "a|ab" matches all of "ab" here, while
    // firstMatch() stops at "a".
    const bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

// The matcher refers to input, and input to the buffer of subject, so the members are declared in
// that order and destroyed in reverse. Living on the heap, they keep their addresses when the
// Scanner is moved.
struct Regex::Scanner::State
{
    QString subject;
    icu::UnicodeString input;
    std::shared_ptr<const detail::CompiledRegex> compiled;
    std::unique_ptr<icu::RegexMatcher> matcher;
};

Regex::Scanner::Scanner(std::unique_ptr<State> state)
    : m_state(std::move(state))
{ }

// The move operations and destructor are defined here, where State is complete. A moved-from
// scanner has no state and may only be assigned to or destroyed.
Regex::Scanner::Scanner(Scanner &&) noexcept = default;
Regex::Scanner &Regex::Scanner::operator=(Scanner &&) noexcept = default;
Regex::Scanner::~Scanner() = default;

const QString &Regex::Scanner::subject() const
{
    return m_state->subject;
}

std::optional<RegexMatch> Regex::Scanner::matchAt(qsizetype start, qsizetype end)
{
    icu::RegexMatcher *matcher = m_state->matcher.get();
    // The matcher is null when the subject was too long for ICU; every attempt then gives nothing.
    if (!matcher || start < 0 || end < start || end > m_state->subject.size()) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Setting the region also resets the matcher, so nothing carries over from the previous
    // attempt.
    matcher->region(static_cast<int64_t>(start), static_cast<int64_t>(end), status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // Lookarounds may read past the region, and "^" and "$" ignore its edges. In "concat",
    // matchAt(3, 6) succeeds for "(?<=con)cat" but not for "^cat".
    matcher->useTransparentBounds(true);
    matcher->useAnchoringBounds(false);
    // lookingAt() fixes the start but not the end: "a+" on "baaa" with matchAt(1, 3) gives {1, 2}.
    if (!matcher->lookingAt(status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    return currentMatch(m_state->subject, *matcher, m_state->compiled);
}

Regex::Scanner Regex::scanner(const QString &subject) const
{
    auto state = std::make_unique<Scanner::State>();
    state->subject = subject;
    // Keeps the ICU pattern alive for the matcher even after the Regex is gone.
    state->compiled = m_compiled;
    if (icustring::fits(state->subject)) {
        // The view aliases the scanner's own copy, which stays unchanged while the scanner lives.
        state->input = icustring::view(state->subject);
        state->matcher = m_compiled->matcher(state->input);
    }
    return Scanner(std::move(state));
}

std::optional<QString> Regex::replaceAll(const QString &subject, const QString &replacementTemplate,
                                         QString *errorMessage) const
{
    if (!icustring::fits(subject) || !icustring::fits(replacementTemplate)) {
        setError(errorMessage, QStringLiteral("The text is too long."));
        return std::nullopt;
    }
    const icu::UnicodeString input = icustring::view(subject);
    const auto matcher = m_compiled->matcher(input);
    if (!matcher) {
        setError(errorMessage, QStringLiteral("The regular expression cannot be run."));
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    // With "(\d+)-(\d+)" and the template "$2-$1", "10-20" becomes "20-10". Without a match the
    // text comes back unchanged, so an empty optional means failure and not "nothing replaced".
    const icu::UnicodeString result
        = matcher->replaceAll(icustring::view(replacementTemplate), status);
    if (U_FAILURE(status)) {
        setError(errorMessage,
                 QStringLiteral("Invalid replacement template (%1).")
                     .arg(QString::fromLatin1(u_errorName(status))));
        return std::nullopt;
    }
    return icustring::toQString(result);
}

} // namespace platform
