/*
 * Tests the shared ground under the placeholder kinds: the table of kinds, the token search,
 * splitting and escaping, the base class's encode and read-back pair, the initial form data and
 * the registry of prototypes. A small two-field kind takes the place of the real ones where the
 * base class alone matters. Searches are checked against hand-written tokens and against plain ICU
 * searching on random text from fixed seeds, so a failing text comes up again on the next run. The
 * date test changes the process's time zone while it runs and puts it back at the end.
 */
#include "Quillary/Placeholders/BasePlaceholder.h"
#include "Quillary/Placeholders/PlaceholderRegex.h"
#include "Quillary/Placeholders/PlaceholderType.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace quillary;

namespace {

// A kind with two fields, the second defaulting to "1": enough to exercise the shared writer and
// reader.
class TwoFieldPlaceholder : public BasePlaceholder
{
public:
    QString token() const override { return QStringLiteral("text"); }
    FormFields configurationFields(const std::optional<QStringList> &) const override
    {
        return {{QStringLiteral("first"), FormField::textField({})},
                {QStringLiteral("second"), FormField::textField({})}};
    }
    // Supplies what encode writes for a blank field: a blank "second" becomes 1, while other
    // fields stay empty.
    QString defaultValue(const QString &fieldId) const override
    {
        return fieldId == QLatin1String("second") ? QStringLiteral("1") : QString();
    }
    // Exempts one field id from trimming. That id is not among the configuration fields, so a test
    // can pass it to encode without touching the two regular ones.
    bool trimsValue(const QString &fieldId) const override
    {
        return fieldId != QLatin1String("untrimmed");
    }
};

} // namespace

TEST(PlaceholderTypeTest, IdentifiersIconsAndHelpPages)
{
    EXPECT_EQ(placeholderType::allCases().size(), 25u);
    EXPECT_EQ(placeholderType::toRaw(PlaceholderType::selectableDate), QStringLiteral("date"));
    EXPECT_EQ(placeholderType::fromRaw(QStringLiteral("text")), PlaceholderType::textVariable);
    // Identifiers are compared with their case here, unlike the token search, which also accepts
    // {@TEXT|...@}.
    EXPECT_EQ(placeholderType::fromRaw(QStringLiteral("Text")), std::nullopt);
    EXPECT_EQ(placeholderType::fromRaw(QString()), std::nullopt);
    // The selection content shares the icon of the selected text, and further down its help page
    // as well.
    EXPECT_EQ(placeholderType::icon(PlaceholderType::selectionContent),
              placeholderType::icon(PlaceholderType::selectedText));
    EXPECT_FALSE(placeholderType::helpUrl(PlaceholderType::textTransform));
    const QString base = placeholderType::helpBaseUrl();
    EXPECT_EQ(placeholderType::helpUrl(PlaceholderType::conditionalElse),
              QUrl(base + QStringLiteral("/help/conditional-blocks")));
    EXPECT_EQ(placeholderType::helpUrl(PlaceholderType::selectionContent),
              QUrl(base + QStringLiteral("/help/placeholders/selected-text")));
}

TEST(PlaceholderTypeTest, LabelsLookUpInMenuOrder)
{
    for (PlaceholderType type : placeholderType::allCases()) {
        EXPECT_FALSE(placeholderType::label(type).isEmpty())
            << placeholderType::toRaw(type).toStdString();
        if (type == PlaceholderType::selectionContent) {
            continue;
        }
        EXPECT_EQ(placeholderType::fromLabel(placeholderType::label(type)), type);
    }
    // The selection content is not in the menu: its label finds no kind, or the kind that
    // shares its label.
    EXPECT_NE(placeholderType::fromLabel(placeholderType::label(PlaceholderType::selectionContent)),
              PlaceholderType::selectionContent);
}

TEST(PlaceholderTypeTest, MasksTokensOnOneLineOnly)
{
    EXPECT_EQ(
        placeholderType::maskPlaceholderTokens(QStringLiteral("Hi {@text|Name@} {@key|tab@}")),
        QStringLiteral("Hi 🔤 ⬇️"));
    const QString twoLines = QStringLiteral("{@text|Na\nme@}");
    EXPECT_EQ(placeholderType::maskPlaceholderTokens(twoLines), twoLines);
}

TEST(PlaceholderRegexTest, FindsTokensWithEmojiAndNestedBraces)
{
    const auto regex = placeholderRegex({QStringLiteral("text")});
    ASSERT_TRUE(regex);
    // The first token holds a closing brace without an @ before it, which does not end the token.
    // The second is broken by a line feed and gives no match.
    const QString text = QStringLiteral(
        "😀{@TEXT|Näme 👩‍👩‍👧 {x}@} and {@text|a\nb@} {@text|{@text|in@}");
    const auto matches = regex->allMatches(text);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].captured(), QStringLiteral("{@TEXT|Näme 👩‍👩‍👧 {x}@}"));
    // Offsets count UTF-16 units, and the emoji before the token takes two of them.
    EXPECT_EQ(matches[0].range().start, 2);
    EXPECT_EQ(matches[0].capturedText(QStringLiteral("content")),
              QStringLiteral("TEXT|Näme 👩‍👩‍👧 {x}"));
    // A token never spans a line; an unclosed one runs to the next "@}".
    EXPECT_EQ(matches[1].captured(), QStringLiteral("{@text|{@text|in@}"));
    // The suffix goes into the pattern as regular expression text, so a lone parenthesis cannot
    // compile and no pattern comes back.
    EXPECT_FALSE(placeholderRegex({QStringLiteral("text")}, QStringLiteral("(")));
}

// The line skipping must find exactly what ICU finds: texts made of token starts and ends of
// several kinds, suffixes, and every character at which "." stops.
TEST(PlaceholderRegexTest, FindsExactlyWhatIcuFinds)
{
    // Each entry pairs a list of kinds with an optional suffix. The suffix is used as a pattern,
    // so its pipes are escaped first; unescaped they would mean alternatives.
    const std::vector<std::pair<QStringList, std::optional<QString>>> patterns = {
        {{"text"}, std::nullopt},
        {{"note", "text", "if", "else"}, std::nullopt},
        {{"variable-reference"}, platform::Regex::escapedPattern(QStringLiteral("|Na|"))},
    };
    // Whole token parts are mixed with single characters, so random joins give complete, broken
    // and overlapping tokens far more often than random letters would. Carriage returns, form
    // feeds and the Unicode line separators end a line for "." just as a line feed does.
    const QStringList pieces {
        "{@",     "{",   "@",  "}",    "@}", "text", "TeXt|", "note|",  "if", "else",
        "|",      "Na|", "na", "a",    " ",  "\n",   "\r",    "\u2028", "😀",  "variable-reference|",
        "\u0085", "\f",  "\v", "\r\n", "@@}"};
    QRandomGenerator random(48);
    for (const auto &[kinds, suffix] : patterns) {
        const std::optional<PlaceholderPattern> pattern = placeholderRegex(kinds, suffix);
        ASSERT_TRUE(pattern);
        for (int round = 0; round < 4000; ++round) {
            QString text;
            const int count = int(random.bounded(40));
            for (int i = 0; i < count; ++i) {
                text += pieces.at(int(random.bounded(qsizetype(pieces.size()))));
            }
            // The ranges found by the pattern class are compared, in order, with those of the bare
            // regular expression it wraps, so a missed, extra or shifted match fails.
            std::vector<std::pair<qsizetype, qsizetype>> ours;
            for (const platform::RegexMatch &match : pattern->allMatches(text)) {
                ours.emplace_back(match.range().start, match.range().length);
            }
            std::vector<std::pair<qsizetype, qsizetype>> icu;
            for (const platform::RegexMatch &match : pattern->regex().allMatches(text)) {
                icu.emplace_back(match.range().start, match.range().length);
            }
            ASSERT_EQ(ours, icu) << text.toStdString();
            // A random offset can begin the search in the middle of a token or between the halves
            // of a surrogate pair. An empty text has no offsets to draw from and uses 0.
            const qsizetype from = text.isEmpty() ? 0 : qsizetype(random.bounded(text.size()));
            const auto first = pattern->firstMatch(text, from);
            const auto expected = pattern->regex().firstMatch(text, from);
            ASSERT_EQ(first.has_value(), expected.has_value()) << text.toStdString();
            if (first) {
                ASSERT_EQ(first->range().start, expected->range().start);
                ASSERT_EQ(first->capturedText(QStringLiteral("content")),
                          expected->capturedText(QStringLiteral("content")));
            }
        }
    }
}

// Unclosed tokens on one long line: every start used to run to the end of the line, so the
// search grew with the square of the line. 20,000 of them (180 KB) took minutes.
TEST(PlaceholderRegexTest, UnclosedTokensOnOneLongLineAreSearchedInLinearTime)
{
    QString line;
    for (int i = 0; i < 20000; ++i) {
        line += QStringLiteral("{@note|x ");
    }
    const std::optional<PlaceholderPattern> pattern
        = placeholderRegex(placeholderType::allIdentifiers());
    ASSERT_TRUE(pattern);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(pattern->allMatches(line).empty());
    // Offset 5 lies inside the first token, and the starts after it are unclosed as well.
    EXPECT_FALSE(pattern->firstMatch(line, 5));
    EXPECT_EQ(placeholderType::maskPlaceholderTokens(line), line);
    // Closed at the very end, the first start takes the whole line.
    const auto closed = pattern->allMatches(line + QStringLiteral("@}"));
    ASSERT_EQ(closed.size(), 1u);
    // Nothing closes the earlier starts, so the match runs from offset 0 over the 180,000
    // characters of the line and the two added ones.
    EXPECT_EQ(closed[0].range().length, line.size() + 2);
    // The limit covers all the searches above together. It leaves room for a slow machine, while a
    // search that grows with the square of the line would exceed it.
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(PlaceholderSplitTest, SplitsWithEscapes)
{
    struct Case
    {
        QString encoded;
        QStringList pieces;
    };
    // The kind keeps its case in the first piece. An escaped pipe belongs to the value, while two
    // plain pipes in a row leave an empty piece between them. A backslash that no pipe follows
    // stays in the value. Text without token marks is split in the same way.
    const std::vector<Case> cases = {
        {QStringLiteral("{@TEXT|a\\|b||c|@}"), {"TEXT", "a|b", "", "c", ""}},
        // Mended: a value holding the old internal marker text comes back unchanged.
        {QStringLiteral("{@text|#PIPE#@}"), {"text", "#PIPE#"}},
        {QStringLiteral("{@text|a\\|b\\@}"), {"text", "a|b\\"}},
        // A value ending in a backslash runs into the next one.
        {QStringLiteral("{@text|a\\|b@}"), {"text", "a|b"}},
        {QStringLiteral("{@text|C:\\path|x@}"), {"text", "C:\\path", "x"}},
        {QStringLiteral("plain|words"), {"plain", "words"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(splitPlaceholderComponents(c.encoded, QStringLiteral("text")), c.pieces)
            << c.encoded.toStdString();
    }
}

TEST(BasePlaceholderTest, EncodesAndReadsBack)
{
    TwoFieldPlaceholder placeholder;
    // The blank second field falls back to its default 1, and the pipe inside the first value is
    // escaped so that it does not read as a separator.
    EXPECT_EQ(placeholder.encode({{"", "first", "a|b"}, {"", "second", ""}}),
              QStringLiteral("{@text|a\\|b|1@}"));
    // Trimming comes before the default: three spaces count as blank and give 1.
    EXPECT_EQ(placeholder.encode({{"", "first", "  x  "}, {"", "second", "   "}}),
              QStringLiteral("{@text|x|1@}"));
    EXPECT_EQ(placeholder.encode({{"", "untrimmed", "  x  "}}), QStringLiteral("{@text|  x  @}"));

    const QString encoded = placeholder.encode({{"", "first", "a|b"}, {"", "second", "2"}});
    EXPECT_TRUE(placeholder.matches(encoded));
    EXPECT_TRUE(placeholder.matches(QStringLiteral("{@TEXT|x@}")));
    // The kind must match as a whole, since "text" is also the beginning of "text-transform".
    EXPECT_FALSE(placeholder.matches(QStringLiteral("{@text-transform|x@}")));
    const PlaceholderParameters parameters = placeholder.parameters(encoded);
    EXPECT_EQ(parameters.value(QStringLiteral("first")), QStringLiteral("a|b"));
    EXPECT_EQ(parameters.value(QStringLiteral("second")), QStringLiteral("2"));
    // Values are matched to fields by position. With no value, or with three values for two
    // fields, the result is empty rather than a partial map.
    EXPECT_TRUE(placeholder.parameters(QStringLiteral("{@text@}")).isEmpty());
    EXPECT_TRUE(placeholder.parameters(QStringLiteral("{@text|a|b|c@}")).isEmpty());
}

TEST(BasePlaceholderTest, ResolveWithoutInputLeavesTheTokenAndCompletesOnce)
{
    TwoFieldPlaceholder placeholder;
    int calls = 0;
    QString value;
    // The counters are read right after the call, so this holds only while the base class
    // completes before resolve returns.
    placeholder.resolve(QStringLiteral("{@text|a@}"), [&](const QString &v) {
        ++calls;
        value = v;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(value, QStringLiteral("{@text|a@}"));
}

TEST(BasePlaceholderTest, ParameterLookUp)
{
    // With trimming, a value of spaces counts as missing; without it the spaces are the value. An
    // empty value is missing even without trimming.
    const PlaceholderParameters parameters {{"a", "  x "}, {"blank", "   "}, {"empty", ""}};
    EXPECT_EQ(parameterValue(parameters, "a", true), QStringLiteral("x"));
    EXPECT_EQ(parameterValue(parameters, "a", false), QStringLiteral("  x "));
    EXPECT_EQ(parameterValue(parameters, "blank", true), std::nullopt);
    EXPECT_EQ(parameterValue(parameters, "blank", false), QStringLiteral("   "));
    EXPECT_EQ(parameterValue(parameters, "empty", false), std::nullopt);
    EXPECT_EQ(parameterValue(parameters, "missing", false), std::nullopt);
    // A list of form values may name a field twice, and the first entry wins.
    const PlaceholderValues values {{"", "k", "first"}, {"", "k", "second"}};
    EXPECT_EQ(parameterValue(values, "k", true), QStringLiteral("first"));
}

TEST(PlaceholderSplitTest, RandomTextNeverHangsOrCrashes)
{
    QRandomGenerator random(7);
    // Characters are drawn as single UTF-16 units, so the emoji contributes lone surrogate halves,
    // which the splitter and the search must survive too.
    const QString alphabet = QStringLiteral("{@}|\\ab\n😀");
    const auto regex = placeholderRegex(placeholderType::allIdentifiers());
    ASSERT_TRUE(regex);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = static_cast<int>(random.bounded(0, 60));
        for (int i = 0; i < length; ++i) {
            text += alphabet.at(static_cast<int>(random.bounded(alphabet.size())));
        }
        const QStringList pieces = splitPlaceholderComponents(text, QStringLiteral("text"));
        // Lengths start at 0, so this also covers empty text, which still gives a piece.
        ASSERT_FALSE(pieces.isEmpty());
        for (const auto &match : regex->allMatches(text)) {
            ASSERT_TRUE(match.captured().startsWith(QStringLiteral("{@")));
            ASSERT_FALSE(match.captured().contains(QLatin1Char('\n')));
        }
    }
}

#include "Quillary/Foundation/LanguagesProvider.h"
#include "Quillary/Placeholders/PlaceholderRecords.h"
#include "Quillary/Placeholders/SelectableDatePlaceholder.h"

#include <QFileInfo>

#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include <ctime>

TEST(PlaceholderRecordsTest, FillFormDataStartsWithInitialValues)
{
    // The last list holds the selected indexes, which reach the form joined as "0,2".
    MultiselectFieldConfiguration multi {{}, {}, {"a", "b", "c"}, {0, 2}};
    TextFieldConfiguration text {
        QStringLiteral("Name"), {}, QStringLiteral("stored"), std::nullopt, false};
    const DecodedPlaceholderInputs decoded {
        QStringLiteral("id-1"),
        QStringLiteral("multiselect"),
        QStringLiteral("{@multiselect|x@}"),
        {{QStringLiteral("selectedValues"), FormField::multiselect(multi)},
         {QStringLiteral("value"), FormField::textField(text)}}};
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
    const PlaceholderData data = PlaceholderData::fromDecoded(decoded, now);
    ASSERT_EQ(data.inputs.size(), 2u);
    EXPECT_EQ(data.inputs[0].value, QStringLiteral("0,2"));
    EXPECT_EQ(data.inputs[0].placeholderId, QStringLiteral("id-1"));
    EXPECT_EQ(data.inputs[0].encoded, QStringLiteral("{@multiselect|x@}"));
    // The configured "stored" does not become the initial value; the text field starts empty.
    EXPECT_EQ(data.inputs[1].value, QString());
    EXPECT_EQ(data.inputs[1].date, now);
}

// The picked day started as the current instant in UTC, so near midnight a form writing it as
// "yyyy-MM-dd" handed back the UTC day instead of the user's.
TEST(PlaceholderRecordsTest, ADateStartsOnTheLocalDayAndTravelsAsThatDay)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/Pacific/Kiritimati"))) {
        GTEST_SKIP() << "the time zone database (tzdata) is not installed";
    }
    // An unset TZ and an empty one both read as an empty array, so the flag is kept beside the
    // value to restore the right one.
    const QByteArray savedTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    const DecodedPlaceholderInputs decoded {
        QStringLiteral("id-2"),
        QStringLiteral("date"),
        QStringLiteral("{@date|Due|yyyy-MM-dd|English@}"),
        {{QStringLiteral("date"), FormField::datePicker({QStringLiteral("Due"), {}})}}};
    const SelectableDatePlaceholder date(std::make_shared<LanguagesProvider>());
    struct Case
    {
        const char *zone;
        const char *utc;
        const char *localDay;
    };
    // Kiritimati is 14 hours ahead of UTC, so noon UTC is already 02:00 on the 5th. Pago Pago is
    // 11 hours behind, so 05:00 UTC is still 18:00 on the 3rd. In Santiago the clocks skip
    // midnight on that day, so a date built from local 00:00 would name a time that does not
    // exist. The last row stands one second before a new year.
    const Case cases[] = {
        {"Pacific/Kiritimati", "2026-03-04T12:00:00Z", "2026-03-05"},
        {"Pacific/Pago_Pago", "2026-03-04T05:00:00Z", "2026-03-03"},
        {"America/Santiago", "2024-09-08T04:30:00Z", "2024-09-08"},
        {"UTC", "2026-12-31T23:59:59Z", "2026-12-31"},
    };
    for (const Case &c : cases) {
        qputenv("TZ", c.zone);
        // Changing the variable alone is not enough: the C library may keep using the old zone
        // until tzset reads it again.
        tzset();
        const QDateTime now = QDateTime::fromString(QLatin1String(c.utc), Qt::ISODate);
        const PlaceholderData data = PlaceholderData::fromDecoded(decoded, now);
        ASSERT_EQ(data.inputs.size(), 1u);
        const QString day = data.inputs[0].date.date().toString(Qt::ISODate);
        EXPECT_EQ(day, QLatin1String(c.localDay)) << c.zone;
        // The day the form hands back is the day the placeholder writes, in every zone.
        EXPECT_EQ(date.formattedDate(decoded.encoded, {{"date", day}}), QLatin1String(c.localDay))
            << c.zone;
        EXPECT_EQ(calendarDay(QLatin1String(c.localDay)),
                  QDate::fromString(QLatin1String(c.localDay), Qt::ISODate));
    }
    // The zone belongs to the whole process, so without this later tests would run in the last
    // zone of the table.
    if (hadTz) {
        qputenv("TZ", savedTz);
    } else {
        qunsetenv("TZ");
    }
    tzset();
    // The day must be written in full as yyyy-MM-dd; a one-digit month or another order gives
    // nothing instead of a guess.
    EXPECT_EQ(calendarDay(QStringLiteral("2026-3-5")), std::nullopt);
    EXPECT_EQ(calendarDay(QStringLiteral("05.03.2026")), std::nullopt);
}

TEST(PlaceholderRegistryTest, PrototypesAreSharedAndFoundByToken)
{
    const auto &first = placeholderPrototypes();
    // Equal addresses show that both calls hand out the same list by reference, not a fresh copy.
    EXPECT_EQ(&first, &placeholderPrototypes());
    ASSERT_TRUE(placeholderPrototype(QStringLiteral("if")));
    EXPECT_EQ(placeholderPrototype(QStringLiteral("if"))->token(), QStringLiteral("if"));
    EXPECT_FALSE(placeholderPrototype(QStringLiteral("no-such-kind")));
    for (const auto &prototype : first) {
        // A prototype's token must be an identifier of the type table, so a kind registered
        // without an entry there fails here.
        EXPECT_TRUE(placeholderType::fromRaw(prototype->token()))
            << prototype->token().toStdString();
    }
}
