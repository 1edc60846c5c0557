/*
 * Feeds printf-style formats to StringFormatter and compares the text that comes out. A
 * parameterised test runs two tables through format(), one of well-formed use and one of malformed
 * or mismatched conversions. The last test looks at parse() to see how a format is split into
 * literal text and conversions. A conversion that cannot be served is expected to stay in the
 * output as written.
 */
#include "Quillary/Foundation/StringFormatter.h"

#include <gtest/gtest.h>

#include <limits>

using quillary::FormatArgument;
using quillary::StringFormatter;

using namespace Qt::Literals::StringLiterals;

namespace {

struct Case
{
    const char *name;
    QString format;
    QList<FormatArgument> arguments;
    QString expected;
};

class StringFormatterCases : public ::testing::TestWithParam<Case>
{ };

TEST_P(StringFormatterCases, Formats)
{
    const Case &c = GetParam();
    // Comparing the whole output shows what is left untouched: "%@ and %@" with one argument gives
    // "Work and %@". The huge position 4294967297 is 2^32 + 1, which would become 1 if cut to 32
    // bits and wrongly pick the argument.
    EXPECT_EQ(StringFormatter::format(c.format, c.arguments), c.expected) << c.name;
}

// The expected strings below spell this value out, so both have to change together.
const QString text = QStringLiteral("Work");

// Positions count from 1, and one argument may serve several conversions. The 64-bit minimum comes
// from numeric_limits because its digits without the sign do not fit a signed 64-bit literal.
INSTANTIATE_TEST_SUITE_P(
    Known, StringFormatterCases,
    ::testing::Values(
        Case {"plain", u"Delete"_s, {}, u"Delete"_s},
        Case {"doubled percent", u"100%% done"_s, {}, u"100% done"_s},
        Case {"text", u"Delete \"%@\"?"_s, {text}, u"Delete \"Work\"?"_s},
        Case {"d", u"%d s"_s, {10}, u"10 s"_s}, Case {"i", u"%i"_s, {-3}, u"-3"_s},
        Case {"ld", u"%ld"_s, {7}, u"7"_s},
        Case {
            "lld", u"1 to %lld"_s, {Q_INT64_C(9223372036854775807)}, u"1 to 9223372036854775807"_s},
        Case {"lld minimum",
              u"%lld"_s,
              {std::numeric_limits<qint64>::min()},
              u"-9223372036854775808"_s},
        Case {"positional", u"%2$@ before %1$@"_s, {u"a"_s, u"b"_s}, u"b before a"_s},
        Case {"positional integer", u"%1$lld and %1$lld"_s, {10}, u"10 and 10"_s},
        Case {"argument text is not re-read", u"%@"_s, {u"%@ %d %%"_s}, u"%@ %d %%"_s},
        Case {"surplus argument left out", u"Hello"_s, {text, 3}, u"Hello"_s},
        Case {"empty format", QString(), {text}, QString()}));

// Translations are outside input: nothing in them may read past the arguments or reinterpret one.
INSTANTIATE_TEST_SUITE_P(
    Hostile, StringFormatterCases,
    ::testing::Values(
        Case {"conversion without argument", u"%@ and %@"_s, {text}, u"Work and %@"_s},
        Case {"integer conversion without argument", u"%lld %lld"_s, {}, u"%lld %lld"_s},
        Case {"text read as integer", u"%d"_s, {text}, u"%d"_s},
        Case {"integer read as text", u"%@"_s, {10}, u"%@"_s},
        Case {"unknown conversions", u"%s %x %f %n %p %c"_s, {text}, u"%s %x %f %n %p %c"_s},
        Case {"width and flags", u"%5d %-@ %.3@ %08lld"_s, {1, text}, u"%5d %-@ %.3@ %08lld"_s},
        Case {"too many l", u"%llld"_s, {1}, u"%llld"_s},
        Case {"lone percent at end", u"50%"_s, {}, u"50%"_s},
        Case {"odd run of percents", u"%%%"_s, {}, u"%%"_s},
        Case {"position beyond arguments", u"%3$@"_s, {text}, u"%3$@"_s},
        Case {"position zero", u"%0$@"_s, {text}, u"%0$@"_s},
        Case {"huge position", u"%4294967297$@"_s, {text}, u"%4294967297$@"_s},
        Case {"position of the wrong kind", u"%1$lld"_s, {text}, u"%1$lld"_s},
        Case {"dollar without digits", u"%$@"_s, {text}, u"%$@"_s},
        Case {"non-ASCII digit position", u"%\u0661$@"_s, {text}, u"%\u0661$@"_s},
        Case {"many conversions, one argument",
              u"%@%@%@%@%@%@%@%@"_s,
              {text},
              u"Work%@%@%@%@%@%@%@"_s}));

TEST(StringFormatterTest, ParseReportsArgumentsAndKinds)
{
    // Splits into "a ", %2$lld, " b ", %1$@ and " % %x". The doubled percent and the unknown %x
    // join the literal text around them instead of forming segments of their own.
    const auto segments = StringFormatter::parse(u"a %2$lld b %1$@ %% %x"_s);
    ASSERT_EQ(segments.size(), 5);
    EXPECT_FALSE(segments[0].isConversion);
    EXPECT_EQ(segments[0].text, u"a "_s);
    EXPECT_TRUE(segments[1].isConversion);
    // The index counts from zero while the format counts from one, so %2$ gives 1.
    EXPECT_EQ(segments[1].argumentIndex, 1);
    EXPECT_EQ(segments[1].kind, FormatArgument::Kind::integer);
    EXPECT_EQ(segments[3].argumentIndex, 0);
    EXPECT_EQ(segments[3].kind, FormatArgument::Kind::text);
    EXPECT_EQ(segments[4].text, u" % %x"_s);
}

} // namespace
