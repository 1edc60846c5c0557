/*
 * Checks the date and hyperlink placeholders from their form fields through the encoded token to
 * the resolved value. A date takes a day written as yyyy-MM-dd and prints it in the token's format
 * and language, or gives "#ERROR#" if that is impossible. A hyperlink combines the token's title
 * with an entered address and passes both on as JSON. One test starts this program again as a
 * child process, because the user's locale has to be in place before the process begins.
 */
#include "PlaceholderTestProviders.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/HyperlinkPlaceholder.h"
#include "Quillary/Placeholders/HyperlinkResolvedData.h"
#include "Quillary/Placeholders/SelectableDatePlaceholder.h"

#include "Platform/Text/DateFormat.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::testing;

TEST(SelectableDatePlaceholderTest, WritesTheDayInTheTokensFormatAndLanguage)
{
    const SelectableDatePlaceholder date(fixedLanguages());
    struct Case
    {
        QString encoded;
        std::optional<QString> day;
        QString expected;
    };
    // White space around the day is ignored, but the rest must be exactly a yyyy-MM-dd day.
    // 2024-02-30 is an error and does not roll over into March, and a time after the day is
    // refused too. A missing or blank format also gives "#ERROR#". The ar_SA row changes the
    // digits but not the calendar, so the year is still 2024.
    const std::vector<Case> cases = {
        {"{@date|Due|dd.MM.yyyy|English@}", "2024-03-05", "05.03.2024"},
        {"{@date|Due|dd.MM.yyyy|English@}", " 2024-03-05\n", "05.03.2024"},
        {"{@date|Due|MMMM d|French@}", "2024-03-05", "mars 5"},
        {"{@date|Due|EEEE, d MMMM yyyy|German@}", "2024-03-05", "Dienstag, 5 März 2024"},
        // Days are Gregorian days whatever calendar the language prefers.
        {"{@date|Due|yyyy-MM-dd|th_TH@}", "2024-03-05", "2024-03-05"},
        {"{@date|Due|yyyy-MM-dd|ar_SA@}", "2024-03-05", QString::fromUtf8("٢٠٢٤-٠٣-٠٥")},
        {"{@date|Due@}", "2024-03-05", "#ERROR#"},
        {"{@date|Due| |English@}", "2024-03-05", "#ERROR#"},
        {"{@date|Due|dd.MM.yyyy|English@}", std::nullopt, "#ERROR#"},
        {"{@date|Due|dd.MM.yyyy|English@}", "  ", "#ERROR#"},
        {"{@date|Due|dd.MM.yyyy|English@}", "05.03.2024", "#ERROR#"},
        {"{@date|Due|dd.MM.yyyy|English@}", "2024-02-30", "#ERROR#"},
        {"{@date|Due|dd.MM.yyyy|English@}", "2024-03-05 10:00", "#ERROR#"},
    };
    for (const Case &c : cases) {
        PlaceholderParameters inputs;
        // A missing day leaves the entry out altogether, which is a different input from the row
        // with a blank day.
        if (c.day) {
            inputs.insert("date", *c.day);
        }
        EXPECT_EQ(date.formattedDate(c.encoded, inputs), c.expected) << c.encoded.toStdString();
        // The direct call and the callback route must give the same text, and an error, too, has
        // to complete exactly once.
        const Resolution resolution = resolveOnce(date, c.encoded, inputs);
        EXPECT_EQ(resolution.completions, 1);
        EXPECT_EQ(resolution.value, c.expected);
    }
}

TEST(SelectableDatePlaceholderTest, TwoParametersHaveNoLanguage)
{
    const SelectableDatePlaceholder date(fixedLanguages());
    // With two parameters the language entry is absent, not empty. Four parameters fit no known
    // form, and then not even the title is returned.
    EXPECT_EQ(date.parameters("{@date|Due|yyyy@}"),
              (PlaceholderParameters {{"title", "Due"}, {"format", "yyyy"}}));
    EXPECT_EQ(date.parameters("{@date|Due|yyyy|French@}").value("language"),
              QStringLiteral("French"));
    EXPECT_TRUE(date.parameters("{@date|Due|yyyy|French|x@}").isEmpty());
    // Without a language the current locale formats; digits-only output is the same everywhere
    // that uses ASCII digits.
    EXPECT_EQ(date.formattedDate("{@date|Due|yyyyMMdd@}", {{"date", "2024-03-05"}}).size(), 8);
}

TEST(SelectableDatePlaceholderTest, EmptyValuesAreWrittenAsDefaults)
{
    const SelectableDatePlaceholder date(fixedLanguages());
    const FormFields fields = date.configurationFields(std::nullopt);
    ASSERT_EQ(fields.size(), 3u);
    const ComboBoxFieldConfiguration &language = fields[2].configuration.comboBoxConfiguration();
    EXPECT_EQ(language.values, fixedLanguages()->allLanguageNames());
    EXPECT_TRUE(language.isEditable);
    EXPECT_EQ(language.defaultValue, QStringLiteral("English"));
    // A format of one blank counts as empty. What gets written are the defaults, so the token
    // always carries a title, a format and a language here.
    EXPECT_EQ(date.encode(formValues({"title", "format", "language"}, {"", " ", ""})),
              "{@date|" + LocalizedStrings::placeholders::date::title() + "|dd.MM.yyyy|English@}");
}

TEST(SelectableDatePlaceholderTest, AsksForADay)
{
    const SelectableDatePlaceholder date(fixedLanguages());
    struct Case
    {
        QString encoded;
        QString title;
    };
    // The title is trimmed, and an empty one falls back to the localized title, so the date picker
    // is never shown without a label.
    const std::vector<Case> cases = {
        {"{@date| Due |dd.MM.yyyy|English@}", "Due"},
        {"{@date||dd.MM.yyyy|English@}", LocalizedStrings::placeholders::date::title()},
    };
    for (const Case &c : cases) {
        const FormFields fields = date.inputFields(c.encoded);
        ASSERT_EQ(fields.size(), 1u);
        EXPECT_EQ(fields[0].fieldId, QStringLiteral("date"));
        EXPECT_EQ(fields[0].configuration.kind(), FormField::Kind::datePicker);
        EXPECT_EQ(fields[0].configuration.title(), c.title);
    }
}

// The day the fill form hands over is a machine value: a user whose own calendar is not the
// Gregorian one still gets the day that was picked. The user's locale is fixed when the process
// starts, so the check runs in a child process of this test program under a Thai locale, whose
// calendar is the Buddhist one.
TEST(SelectableDateUserLocaleTest, ReadsTheDayAsAGregorianDay)
{
    const char *child = "QUILLARY_THAI_LOCALE_CHILD";
    // The parent sets this variable before starting the same program, and the child finds it and
    // skips this block. Without the check each child would start another one.
    if (!qEnvironmentVariableIsSet(child)) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(child, "1");
        // LC_ALL takes precedence over LANG and the single LC_ settings, so values inherited from
        // the parent's environment cannot win.
        environment.insert("LC_ALL", "th_TH.UTF-8");
        environment.insert("LANG", "th_TH.UTF-8");
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(),
                      {"--gtest_filter=SelectableDateUserLocaleTest.*"});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
        // An exit code of 0 would also result if the filter matched no test, so the output must
        // show that one test ran and passed.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        // The parent ends here. The checks below run only in the child.
        return;
    }
    const platform::Locale user = platform::Locale::current();
    // If the system did not take over the Thai locale, the checks below would prove nothing about
    // another calendar, so the test stops here.
    ASSERT_EQ(user.identifier(), QStringLiteral("th_TH"));
    // Midnight is built and formatted in the same time zone, so the day cannot shift. The Buddhist
    // era is 543 years ahead, which gives 2024 + 543 = 2567.
    const QDateTime day(QDate(2024, 3, 5), QTime(0, 0), QTimeZone::utc());
    // The user's own calendar counts years from another era ...
    EXPECT_EQ(platform::DateFormat::create("yyyy", user, QTimeZone::utc())->format(day),
              QStringLiteral("2567"));
    // ... yet the picked day reads and prints as the day that was picked.
    const SelectableDatePlaceholder date(fixedLanguages());
    // This token names no language, so the user's Thai locale formats it. The next one names th_TH
    // itself. Both must print 2024 and not 2567.
    EXPECT_EQ(date.formattedDate("{@date|Due|dd.MM.yyyy@}", {{"date", "2024-03-05"}}),
              QStringLiteral("05.03.2024"));
    EXPECT_EQ(date.formattedDate("{@date|Due|yyyy-MM-dd|th_TH@}", {{"date", "2024-03-05"}}),
              QStringLiteral("2024-03-05"));
}

TEST(HyperlinkPlaceholderTest, AddressWithoutSchemeBecomesAWebAddress)
{
    const HyperlinkPlaceholder hyperlink;
    struct Case
    {
        QString encoded;
        std::optional<QString> address;
        HyperlinkResolvedData expected;
    };
    const std::vector<Case> cases = {
        {"{@hyperlink|Project page@}", "example.com/a", {"Project page", "https://example.com/a"}},
        {"{@hyperlink|Project page@}",
         "  www.example.com ",
         {"Project page", "https://www.example.com"}},
        {"{@hyperlink|Mail@}", "mailto:a@example.com", {"Mail", "mailto:a@example.com"}},
        {"{@hyperlink|Site@}", "https://example.com", {"Site", "https://example.com"}},
        {"{@hyperlink|Site@}", "not a url", {"Site", "not a url"}},
        {"{@hyperlink|Site@}", "", {"Site", ""}},
        {"{@hyperlink|Site@}", std::nullopt, {"Site", ""}},
        {"{@hyperlink@}", "example.com", {"", "https://example.com"}},
    };
    for (const Case &c : cases) {
        PlaceholderParameters inputs;
        if (c.address) {
            inputs.insert("url", *c.address);
        }
        const Resolution resolution = resolveOnce(hyperlink, c.encoded, inputs);
        EXPECT_EQ(resolution.completions, 1);
        // Reading the JSON back compares the title and the address themselves, independent of the
        // layout of the text.
        EXPECT_EQ(HyperlinkResolvedData::fromJson(resolution.value), c.expected)
            << resolution.value.toStdString();
    }
}

TEST(HyperlinkPlaceholderTest, ResolvedDataTravelsAsPrettyJson)
{
    const HyperlinkResolvedData data {"A \"quoted\" title", "https://example.com/?q=1&r=2"};
    const QString json = data.toJson();
    // The line breaks and the order of title before url are part of the expected output. A round
    // trip alone would not notice a change in either.
    EXPECT_TRUE(json.contains('\n'));
    EXPECT_LT(json.indexOf("\"title\""), json.indexOf("\"url\""));
    EXPECT_EQ(HyperlinkResolvedData::fromJson(json), data);
    // Both keys must be present and hold strings. A numeric title is refused and not converted,
    // and neither an array nor plain text is accepted.
    for (const QString text :
         {"plain text", "{\"title\":\"a\"}", "{\"title\":1,\"url\":\"u\"}", "[\"a\",\"b\"]", ""}) {
        EXPECT_EQ(HyperlinkResolvedData::fromJson(text), std::nullopt) << text.toStdString();
    }
    // Only text that forms an address becomes a link. The other two give no link at all instead of
    // an invalid QUrl.
    EXPECT_EQ(HyperlinkResolvedData::linkUrl(""), std::nullopt);
    EXPECT_EQ(HyperlinkResolvedData::linkUrl("not a url"), std::nullopt);
    EXPECT_EQ(HyperlinkResolvedData::linkUrl("https://example.com"), QUrl("https://example.com"));
}

TEST(HyperlinkPlaceholderTest, AsksForTheAddressByTitle)
{
    const HyperlinkPlaceholder hyperlink;
    const FormFields titled = hyperlink.inputFields("{@hyperlink| Project page @}");
    ASSERT_EQ(titled.size(), 1u);
    EXPECT_EQ(titled[0].fieldId, QStringLiteral("url"));
    // The trimmed title appears in the field's label, which tells several links in one form apart.
    // Without a title the general label is used.
    EXPECT_EQ(titled[0].configuration.title(), QStringLiteral("URL (Project page)"));
    EXPECT_EQ(hyperlink.inputFields("{@hyperlink@}")[0].configuration.title(),
              LocalizedStrings::placeholder::hyperlink::params::url::placeholder());
    // A title of blanks counts as missing. When encoded, a title is trimmed and its "|" is
    // escaped, so that it is not read as the start of another parameter.
    EXPECT_EQ(validationMessage(hyperlink, formValues({"title"}, {"  "})),
              LocalizedStrings::placeholder::hyperlink::missingTitle());
    EXPECT_EQ(validationMessage(hyperlink, formValues({"title"}, {"Page"})), std::nullopt);
    EXPECT_EQ(hyperlink.encode(formValues({"title"}, {" a|b "})),
              QStringLiteral("{@hyperlink|a\\|b@}"));
}
