/*
 * Compiles patterns and runs them over UTF-16 text to pin down matching, capture ranges,
 * replacement templates and escaping. A compiled regex is constant and can be shared, even between
 * threads, while each search hands back its own match object with offsets into the subject. The
 * scanner works differently: it holds a copy of the subject and tries for a match at one given
 * position within a given end.
 */
#include "Platform/Text/Regex.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>

using platform::Regex;
using platform::RegexMatch;

namespace {

// Puts the compiler's reason into the test output when a pattern is rejected, so the tests below
// can chain straight on to matching.
Regex compiled(const QString &pattern, Regex::Options options = Regex::NoOptions)
{
    QString error;
    auto regex = Regex::compile(pattern, options, &error);
    EXPECT_TRUE(regex.has_value()) << error.toStdString();
    return *regex;
}

} // namespace

TEST(RegexTest, BadPatternGivesReason)
{
    QString error;
    EXPECT_FALSE(Regex::compile(QStringLiteral("(unclosed"), Regex::NoOptions, &error));
    // U_REGEX is the prefix of ICU's regex error names, so the message must carry the ICU error
    // and not just a general failure.
    EXPECT_TRUE(error.contains(QStringLiteral("U_REGEX"))) << error.toStdString();
    // The upper bound is below the lower one. The error argument is left out here, as callers may
    // do.
    EXPECT_FALSE(Regex::compile(QStringLiteral("a{2,1}")));
}

TEST(RegexTest, ClassesAreUnicodeAware)
{
    struct Case
    {
        QString pattern;
        QString subject;
        QString expected;
    };
    // Letters with umlauts, Arabic-Indic digits, the no-break space and Japanese characters all
    // lie outside ASCII, so ASCII-only classes would fail each row.
    const Case cases[] = {
        {QStringLiteral("\\w+"), QStringLiteral("  Zürich "), QStringLiteral("Zürich")},
        {QStringLiteral("\\d+"), QStringLiteral("x ٣٤ y"), QStringLiteral("٣٤")},
        {QStringLiteral("a\\sb"), QStringLiteral("a\u00a0b"), QStringLiteral("a\u00a0b")},
        {QStringLiteral("\\w+"), QStringLiteral("日本語!"), QStringLiteral("日本語")},
    };
    for (const auto &c : cases) {
        const auto match = compiled(c.pattern).firstMatch(c.subject);
        ASSERT_TRUE(match) << c.pattern.toStdString();
        EXPECT_EQ(match->captured(), c.expected) << c.pattern.toStdString();
    }
}

TEST(RegexTest, OffsetsAreUtf16Units)
{
    // The emoji before the match takes two UTF-16 units.
    const QString subject = QStringLiteral("\U0001F600 key=value");
    const auto match = compiled(QStringLiteral("(\\w+)=(?<value>\\w+)(x)?")).firstMatch(subject);
    ASSERT_TRUE(match);
    // Emoji at 0 and 1, space at 2, so the match starts at 3. "key=value" is 9 units long, and the
    // value begins at 3 + 3 + 1 = 7.
    EXPECT_EQ(match->range(), (RegexMatch::Range {3, 9}));
    EXPECT_EQ(match->range(1), (RegexMatch::Range {3, 3}));
    EXPECT_EQ(match->capturedText(QStringLiteral("value")), QStringLiteral("value"));
    EXPECT_EQ(match->range(QStringLiteral("value")), (RegexMatch::Range {7, 5}));
    EXPECT_FALSE(match->range(3)) << "group that took no part";
    EXPECT_FALSE(match->range(4)) << "no such group";
    EXPECT_FALSE(match->range(QStringLiteral("nope")));
    // Counts the groups in the pattern, named and unmatched ones included, but not the whole
    // match.
    EXPECT_EQ(match->captureCount(), 3);
}

TEST(RegexTest, FlagsChangeMatching)
{
    const QString text = QStringLiteral("One\ntwo");
    EXPECT_FALSE(compiled(QStringLiteral("one")).contains(text));
    EXPECT_TRUE(compiled(QStringLiteral("one"), Regex::CaseInsensitive).contains(text));
    // Without Multiline, ^ holds only at the start of the text and not after a line break.
    EXPECT_FALSE(compiled(QStringLiteral("^two")).contains(text));
    EXPECT_TRUE(compiled(QStringLiteral("^two"), Regex::Multiline).contains(text));
    EXPECT_FALSE(compiled(QStringLiteral("One.two")).contains(text));
    EXPECT_TRUE(compiled(QStringLiteral("One.two"), Regex::DotAll).contains(text));
    EXPECT_TRUE(compiled(QStringLiteral("a.b"), Regex::Literal).contains(QStringLiteral("xa.b")));
    EXPECT_FALSE(compiled(QStringLiteral("a.b"), Regex::Literal).contains(QStringLiteral("axb")));
}

TEST(RegexTest, AllMatchesAndEmptyMatchesEnd)
{
    const auto words = compiled(QStringLiteral("\\w+")).allMatches(QStringLiteral("a bb  ccc"));
    ASSERT_EQ(words.size(), 3u);
    // The double space puts "ccc" at offset 6.
    EXPECT_EQ(words[2].range(), (RegexMatch::Range {6, 3}));
    // Empty matches at 0, 1 and at the end, 2. The search has to step forward after an empty
    // match, or it would find the same one for ever.
    EXPECT_EQ(compiled(QStringLiteral("x*")).allMatches(QStringLiteral("ab")).size(), 3u);
    EXPECT_TRUE(compiled(QStringLiteral("a")).allMatches(QString()).empty());
    // Offset 2 is the space; the search moves on from there to "cd", since a start offset is not
    // an anchor.
    const auto from = compiled(QStringLiteral("\\w+")).firstMatch(QStringLiteral("ab cd"), 2);
    ASSERT_TRUE(from);
    EXPECT_EQ(from->captured(), QStringLiteral("cd"));
}

TEST(RegexTest, ReplaceAllWithTemplates)
{
    const Regex regex = compiled(QStringLiteral("(?<user>\\w+)@(\\w+)"));
    const QString subject = QStringLiteral("mail anna@host and bo@x");
    // Groups can be used by number or by name, and in a different order than they were captured.
    EXPECT_EQ(regex.replaceAll(subject, QStringLiteral("$2:${user}")),
              QStringLiteral("mail host:anna and x:bo"));
    // A backslash makes the dollar sign plain text, so no group is inserted.
    EXPECT_EQ(regex.replaceAll(subject, QStringLiteral("\\$1")), QStringLiteral("mail $1 and $1"));
    // The template holds both special characters, $ and the backslash, and must come out
    // unchanged.
    EXPECT_EQ(regex.replaceAll(subject, Regex::escapedTemplate(QStringLiteral("<$1\\>"))),
              QStringLiteral("mail <$1\\> and <$1\\>"));
    QString error;
    // The pattern has two groups, so $7 refers to nothing and the whole replacement fails with a
    // reason.
    EXPECT_FALSE(regex.replaceAll(subject, QStringLiteral("$7"), &error));
    EXPECT_FALSE(error.isEmpty());
    // With no match the subject is returned as it was, not reported as a failure.
    EXPECT_EQ(regex.replaceAll(QStringLiteral("none"), QStringLiteral("x")),
              QStringLiteral("none"));
}

TEST(RegexTest, EscapedPatternMatchesLiterally)
{
    const QString text = QStringLiteral("a+b (c) [d] {e} $^.*?|\\ # f\u2028g\u00a0é");
    // Comments mode skips unescaped white space and takes # as the start of a comment, so this
    // passes only if those are escaped along with the operators.
    const Regex regex = compiled(Regex::escapedPattern(text), Regex::Comments);
    EXPECT_TRUE(regex.matchesEntirely(text));
    // The parentheses in the text must not have become a group.
    EXPECT_EQ(regex.captureCount(), 0);
}

TEST(RegexTest, OneRegexServesSeveralThreads)
{
    const Regex regex = compiled(QStringLiteral("(\\d+)"));
    // Workers only count their failures; the expectation is checked on the main thread once they
    // have finished.
    std::atomic<int> failures = 0;
    std::vector<QThread *> threads;
    for (int t = 0; t < 4; ++t) {
        threads.push_back(QThread::create([&regex, &failures, t] {
            for (int i = 0; i < 500; ++i) {
                // Numbers do not overlap between threads: thread 0 uses 0 to 499, thread 1 uses
                // 1000 to 1499. A result leaking from one search into another would give a wrong
                // number.
                const QString subject = QStringLiteral("n %1 m").arg(t * 1000 + i);
                const auto match = regex.firstMatch(subject);
                if (!match || match->capturedText(1).toInt() != t * 1000 + i) {
                    ++failures;
                }
            }
        }));
        threads.back()->start();
    }
    for (QThread *thread : threads) {
        // The threads hold references to the locals above, so they must be finished before the
        // function returns, and before they are deleted.
        thread->wait();
        delete thread;
    }
    EXPECT_EQ(failures, 0);
}

TEST(RegexTest, ScannerMatchesOnlyAtTheStartAndWithinTheEnd)
{
    const Regex regex = compiled(QStringLiteral("a+(?!b)"));
    QString subject = QStringLiteral("xaaab aa");
    Regex::Scanner scanner = regex.scanner(subject);
    subject.clear();
    EXPECT_EQ(scanner.subject(), QStringLiteral("xaaab aa")) << "keeps its own copy";
    EXPECT_FALSE(scanner.matchAt(0, 8)) << "anchored at the start";
    const auto greedy = scanner.matchAt(1, 8);
    ASSERT_TRUE(greedy);
    EXPECT_EQ(greedy->range().start, 1);
    // From 1 the run "aaa" is followed by b, so the match gives one back: "aa" is followed by
    // another a, which the lookahead accepts.
    EXPECT_EQ(greedy->range().length, 2) << "the lookahead sees the b after the run";
    const auto bounded = scanner.matchAt(1, 3);
    ASSERT_TRUE(bounded);
    EXPECT_EQ(bounded->range().length, 2) << "ends at the end given";
    EXPECT_EQ(scanner.matchAt(6, 8)->captured(), QStringLiteral("aa"));
    // Ranges that cannot be valid give no match: an end before the start, a negative start, and an
    // end beyond the subject's 8 units.
    EXPECT_FALSE(scanner.matchAt(6, 5));
    EXPECT_FALSE(scanner.matchAt(-1, 3));
    EXPECT_FALSE(scanner.matchAt(0, 9));
}
