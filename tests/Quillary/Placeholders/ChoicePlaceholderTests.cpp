/*
 * Covers the kinds that pick from a semicolon-separated list: one item chosen in a form, several
 * items joined by a separator, and one item drawn at random. For the first two, inputFields builds
 * the field the user fills in, and resolving turns the submitted value back into text.
 * Configuration goes the other way, from form values through validation to an encoded token. Token
 * parts are positional, so an empty part has to be written whenever a later one is set.
 */
#include "PlaceholderTestProviders.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/MultiselectPlaceholder.h"
#include "Quillary/Placeholders/RandomValuePlaceholder.h"
#include "Quillary/Placeholders/SelectableValuePlaceholder.h"

#include <gtest/gtest.h>

#include <map>

using namespace quillary;
using namespace quillary::testing;

namespace {

namespace separators = LocalizedStrings::placeholder::multiselect::params::separator;

// The order matters: value lists in the tests are matched to these ids by position, and it is also
// the order of the parts in an encoded token.
const QStringList selectableFields {"inputTitle", "values", "defaultValue", "hidden"};
const QStringList multiselectFields {"inputTitle", "values", "separator", "customSeparator",
                                     "defaultValues"};

// Builds a token over the items a, b and c. The custom part is left out when empty, so those
// tokens end at the separator.
QString multiselectToken(const QString &separator, const QString &custom = QString())
{
    QString token = "{@multiselect|Pick|a;b;c|" + separator;
    if (!custom.isEmpty()) {
        token += "|" + custom;
    }
    return token + "@}";
}

// Resolves with the given form inputs and checks that the completion ran exactly once before
// handing back the value.
QString resolved(const PlaceholderProtocol &placeholder, const QString &encoded,
                 const PlaceholderParameters &inputs)
{
    const Resolution resolution = resolveOnce(placeholder, encoded, inputs);
    EXPECT_EQ(resolution.completions, 1);
    return resolution.value;
}

} // namespace

TEST(SelectableValuePlaceholderTest, OffersTheItemsAfterAnEmptyChoice)
{
    const SelectableValuePlaceholder selectable;
    struct Case
    {
        QString encoded;
        QStringList choices;
        QString defaultValue;
    };
    // The first entry stands for choosing nothing. Empty items are dropped, but spaces and
    // duplicates stay, so S; M;;S offers S, a spaced M and S again. A missing list is replaced by
    // n/a, whereas a list of bare semicolons leaves just the first entry. The default is trimmed,
    // unlike the items.
    const std::vector<Case> cases = {
        {"{@selectable|Size|S;M;L@}", {"(empty)", "S", "M", "L"}, ""},
        {"{@selectable|Size|S;M;L| M @}", {"(empty)", "S", "M", "L"}, "M"},
        {"{@selectable|Size@}", {"(empty)", "n/a"}, ""},
        {"{@selectable|Size|S; M;;S@}", {"(empty)", "S", " M", "S"}, ""},
        {"{@selectable|Size|;;@}", {"(empty)"}, ""},
    };
    for (const Case &c : cases) {
        const FormFields fields = selectable.inputFields(c.encoded);
        // An ASSERT, because the lines below index the first field.
        ASSERT_EQ(fields.size(), 1u);
        EXPECT_EQ(fields[0].fieldId, QStringLiteral("selectedValue"));
        const ComboBoxFieldConfiguration &box = fields[0].configuration.comboBoxConfiguration();
        EXPECT_EQ(box.title, QStringLiteral("Size"));
        EXPECT_EQ(box.values, c.choices) << c.encoded.toStdString();
        // Being editable, the box accepts values outside the list; the XL row of the next test
        // relies on it.
        EXPECT_TRUE(box.isEditable);
        EXPECT_EQ(fields[0].configuration.initialValue(), c.defaultValue);
    }
}

TEST(SelectableValuePlaceholderTest, ResolvesTheChoiceOrTheDefault)
{
    const SelectableValuePlaceholder selectable;
    struct Case
    {
        QString encoded;
        std::optional<QString> choice;
        QString expected;
    };
    // An absent, blank or (empty) choice gives way to the default, or to an empty text if there is
    // none. Typed values are trimmed, and a backslash followed by n becomes a line break in
    // choices and defaults alike. The hidden part is trimmed but matched by case: YES suppresses
    // the output even when something was chosen, while yes has no effect.
    const std::vector<Case> cases = {
        {"{@selectable|Size|S;M;L@}", std::nullopt, ""},
        {"{@selectable|Size|S;M;L@}", "M", "M"},
        {"{@selectable|Size|S;M;L@}", "(empty)", ""},
        {"{@selectable|Size|S;M;L|M@}", "(empty)", "M"},
        {"{@selectable|Size|S;M;L|M@}", "  ", "M"},
        {"{@selectable|Size|S;M;L|a\\nb@}", std::nullopt, "a\nb"},
        {"{@selectable|Size|S;M;L@}", "  XL  ", "XL"},
        {"{@selectable|Size|S;M;L@}", "x\\ny", "x\ny"},
        {"{@selectable|Size|S;M;L||YES@}", "M", ""},
        {"{@selectable|Size|S;M;L|M| YES @}", "L", ""},
        {"{@selectable|Size|S;M;L|M|yes@}", "L", "L"},
    };
    for (const Case &c : cases) {
        PlaceholderParameters inputs;
        // Without a choice the key is left out altogether, which is a different input from a blank
        // value.
        if (c.choice) {
            inputs.insert("selectedValue", *c.choice);
        }
        EXPECT_EQ(resolved(selectable, c.encoded, inputs), c.expected) << c.encoded.toStdString();
    }
}

TEST(SelectableValuePlaceholderTest, WritesHiddenOnlyWhenOn)
{
    const SelectableValuePlaceholder selectable;
    struct Case
    {
        QStringList values;
        QString expected;
    };
    // With an empty default and hidden on, the empty part is still written, giving ||YES;
    // otherwise YES would move into the place of the default. NO is the normal state and is
    // omitted, and an empty list is written as n/a.
    const std::vector<Case> cases = {
        {{"Size", "S;M", "", "NO"}, "{@selectable|Size|S;M@}"},
        {{"Size", "S;M", "", "YES"}, "{@selectable|Size|S;M||YES@}"},
        {{"Size", "S;M", " M ", "NO"}, "{@selectable|Size|S;M|M@}"},
        {{"Size", "", "", "NO"}, "{@selectable|Size|n/a@}"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(selectable.encode(formValues(selectableFields, c.values)), c.expected);
    }
    EXPECT_EQ(selectable.configurationFields(QStringList {"a", "b", "c", "d", "e"}).size(), 4u);
}

TEST(SelectableValuePlaceholderTest, RequiresValuesThenATitle)
{
    namespace s = LocalizedStrings::placeholder::selectableValue;
    const SelectableValuePlaceholder selectable;
    // Title and values are both missing here, and the values are reported first. Items made of
    // spaces count as no values. The multiselect validation further down checks the title first.
    EXPECT_EQ(validationMessage(selectable, formValues(selectableFields, {"", " ; ;"})),
              s::params::values::missing());
    EXPECT_EQ(validationMessage(selectable, formValues(selectableFields, {"", "S"})),
              s::missingTitle());
    EXPECT_EQ(validationMessage(selectable, formValues(selectableFields, {"Size", "S"})),
              std::nullopt);
}

TEST(MultiselectPlaceholderTest, JoinsTheChosenItemsBySeparator)
{
    const MultiselectPlaceholder multiselect;
    struct Case
    {
        QString separator;
        QString custom;
        QString expected;
    };
    // The input 2,0,2 holds zero-based positions. The output follows the order of the list and
    // drops the repeat, giving a and c. Numbers and letters count the chosen items, so c is number
    // 2 although it is third in the list. Separator titles match regardless of case; an unknown or
    // empty title, or a custom separator without text, falls back to the comma.
    const std::vector<Case> cases = {
        {separators::empty(), "", "ac"},
        {separators::newLine(), "", "a\nc"},
        {separators::comma(), "", "a, c"},
        {separators::space(), "", "a c"},
        {separators::tab(), "", "a\tc"},
        {separators::customSeparator(), " / ", "a / c"},
        {separators::customSeparator(), "", "a, c"},
        {separators::bulletList(), "", QString::fromUtf8("\u2022 a\n\u2022 c")},
        {separators::numberedList(), "", "1. a\n2. c"},
        {separators::numberedList().toUpper(), "", "1. a\n2. c"},
        {separators::dashList(), "", "- a\n- c"},
        {separators::abcList(), "", "a) a\nb) c"},
        {separators::customList(), "* ", "* a\n* c"},
        {"Komma", "", "a, c"},
        {"", "", "a, c"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(resolved(multiselect, multiselectToken(c.separator, c.custom),
                           {{"selectedValues", "2,0,2"}}),
                  c.expected)
            << c.separator.toStdString();
    }
}

TEST(MultiselectPlaceholderTest, NothingChosenGivesAnEmptyText)
{
    const MultiselectPlaceholder multiselect;
    // Runs through the 11 separators the form offers, whose titles come from its third field.
    for (int i = 0; i <= 10; ++i) {
        const QString title = multiselect.configurationFields(std::nullopt)[2]
                                  .configuration.comboBoxConfiguration()
                                  .values.at(i);
        // No input selects anything: x is not a number, 7 lies beyond the three items, and the
        // others are blank. List styles must then give an empty text too, not a lone bullet or
        // prefix.
        for (const QString &input : {QStringLiteral("x,7"), QStringLiteral(" "), QString()}) {
            EXPECT_EQ(
                resolved(multiselect, multiselectToken(title, "* "), {{"selectedValues", input}}),
                QString())
                << title.toStdString();
        }
    }
}

TEST(MultiselectPlaceholderTest, LetteredListStopsAtZ)
{
    const MultiselectPlaceholder multiselect;
    QStringList items;
    QStringList all;
    // Item texts count from 1 and positions from 0, so position 0 selects the item 1 and its line
    // reads a) 1.
    for (int i = 1; i <= 30; ++i) {
        items.append(QString::number(i));
        all.append(QString::number(i - 1));
    }
    const QString encoded
        = "{@multiselect|Pick|" + items.join(';') + "|" + separators::abcList() + "@}";
    const QStringList lines
        = resolved(multiselect, encoded, {{"selectedValues", all.join(',')}}).split('\n');
    // Items 27 to 30 have no letter left and are dropped rather than written without one.
    ASSERT_EQ(lines.size(), 26);
    EXPECT_EQ(lines.first(), QStringLiteral("a) 1"));
    EXPECT_EQ(lines.last(), QStringLiteral("z) 26"));
}

TEST(MultiselectPlaceholderTest, ItemsSpanLinesThroughTheEscape)
{
    const MultiselectPlaceholder multiselect;
    // The doubled backslash puts a backslash and an n into the token, which the item turns into a
    // line break. Random values, tested below, keep the two characters.
    EXPECT_EQ(resolved(multiselect, "{@multiselect|Pick|a\\nb;c|" + separators::comma() + "@}",
                       {{"selectedValues", "0,1"}}),
              QStringLiteral("a\nb, c"));
}

TEST(MultiselectPlaceholderTest, PreselectsTheDefaultPositions)
{
    const MultiselectPlaceholder multiselect;
    struct Case
    {
        QString positions;
        std::vector<int> indexes;
    };
    // Positions count from 1 in the token and from 0 in the field, so 1;3 becomes 0 and 2. Entries
    // outside 1 to 3, empty ones and numbers too large to read are skipped. So is one with a
    // leading space, which is why 1; 2 selects just the first item. Order and repeats are kept as
    // written.
    const std::vector<Case> cases = {
        {"1;3", {0, 2}},   {"1; 2", {0}},       {"", {}}, {"0;4;-1", {}}, {"2;2", {1, 1}},
        {"+3;;1", {2, 0}}, {"99999999999", {}},
    };
    for (const Case &c : cases) {
        // The doubled bar leaves the custom separator empty, so that the positions land in the
        // fifth part.
        const QString encoded
            = "{@multiselect|Pick|a;b;c|" + separators::comma() + "||" + c.positions + "@}";
        const FormFields fields = multiselect.inputFields(encoded);
        ASSERT_EQ(fields.size(), 1u);
        const MultiselectFieldConfiguration &list
            = fields[0].configuration.multiselectConfiguration();
        EXPECT_EQ(list.title, QStringLiteral("Pick"));
        EXPECT_EQ(list.values, (QStringList {"a", "b", "c"}));
        EXPECT_EQ(list.defaultSelectedIndexes, c.indexes) << c.positions.toStdString();
    }
    // The initial value uses the notation that resolving reads from selectedValues: zero-based
    // positions joined by commas.
    EXPECT_EQ(multiselect.inputFields("{@multiselect|Pick|a;b;c|Comma||1;3@}")[0]
                  .configuration.initialValue(),
              QStringLiteral("0,2"));
}

TEST(MultiselectPlaceholderTest, FormIsPrefilledByPosition)
{
    const MultiselectPlaceholder multiselect;
    // Text parts are taken over with their spaces, and the missing fifth part gives an empty
    // field. The lower-cased separator comes back in the spelling of the list, which a box that
    // cannot be edited needs to show it as selected.
    const FormFields edited = multiselect.configurationFields(
        QStringList {" T ", "a;b", separators::numberedList().toLower(), " / "});
    ASSERT_EQ(edited.size(), 5u);
    EXPECT_EQ(edited[0].configuration.textConfiguration().value, QStringLiteral(" T "));
    EXPECT_EQ(edited[1].configuration.textConfiguration().value, QStringLiteral("a;b"));
    const ComboBoxFieldConfiguration &separator = edited[2].configuration.comboBoxConfiguration();
    EXPECT_EQ(separator.values.size(), 11);
    EXPECT_FALSE(separator.isEditable);
    EXPECT_EQ(separator.defaultValue, separators::numberedList());
    EXPECT_EQ(edited[3].configuration.textConfiguration().value, QStringLiteral(" / "));
    EXPECT_EQ(edited[4].configuration.textConfiguration().value, QString());

    const FormFields fresh = multiselect.configurationFields(std::nullopt);
    EXPECT_EQ(fresh[2].configuration.comboBoxConfiguration().defaultValue, separators::comma());
    // An unknown separator is shown as the comma, in line with how resolving treats it.
    EXPECT_EQ(multiselect.configurationFields(QStringList {"T", "a", "bogus"})[2]
                  .configuration.comboBoxConfiguration()
                  .defaultValue,
              separators::comma());
}

TEST(MultiselectPlaceholderTest, WritesTheCustomSeparatorWithItsSpaces)
{
    const MultiselectPlaceholder multiselect;
    const QString comma = separators::comma();
    const QString custom = separators::customSeparator();
    struct Case
    {
        QStringList values;
        QString expected;
    };
    // Spaces in the custom separator are part of the output, so " / " is written untrimmed, while
    // the default positions are trimmed. A custom separator of nothing but spaces is not written
    // for the comma.
    const std::vector<Case> cases = {
        {{"T", "a;b", "", "", ""}, "{@multiselect|T|a;b|" + comma + "@}"},
        {{"T", "a;b", custom, " / ", ""}, "{@multiselect|T|a;b|" + custom + "| / @}"},
        {{"T", "a;b", comma, "", " 1;2 "}, "{@multiselect|T|a;b|" + comma + "||1;2@}"},
        {{"T", "a;b", comma, "  ", ""}, "{@multiselect|T|a;b|" + comma + "@}"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(multiselect.encode(formValues(multiselectFields, c.values)), c.expected);
    }
}

TEST(MultiselectPlaceholderTest, ValidatesInOrder)
{
    namespace s = LocalizedStrings::placeholder::multiselect;
    const MultiselectPlaceholder multiselect;
    const QString comma = separators::comma();
    struct Case
    {
        QStringList values;
        std::optional<QString> message;
    };
    // The first row breaks two rules and reports the title. The entry after the semicolon in 1; 2
    // starts with a space and is refused, matching the preselection that would skip it; empty
    // entries, as in ;3;, pass. The custom text is required for the custom separator and the
    // custom list, where spaces alone count as missing, and is refused for the comma.
    const std::vector<Case> cases = {
        {{"", ";", comma, "", ""}, s::missingTitle()},
        {{"T", " ; ", comma, "", ""}, s::params::values::missing()},
        {{"T", "a;b;c", comma, "", "1; 2"}, s::params::defaultValues::wrongValue()},
        {{"T", "a;b;c", comma, "", "1;x"}, s::params::defaultValues::wrongValue()},
        {{"T", "a;b;c", comma, "", "4"}, s::params::defaultValues::invalidPosition()},
        {{"T", "a;b;c", comma, "", "0"}, s::params::defaultValues::invalidPosition()},
        {{"T", "a;b;c", separators::customSeparator(), "   ", ""},
         s::params::customSeparator::missing()},
        {{"T", "a;b;c", separators::customList(), "", ""}, s::params::customSeparator::missing()},
        {{"T", "a;b;c", comma, "x", ""}, s::params::customSeparator::wrongType()},
        {{"T", "a;b;c", separators::customList(), "* ", "1;3"}, std::nullopt},
        {{"T", "a;b;c", comma, "", ";3;"}, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(validationMessage(multiselect, formValues(multiselectFields, c.values)),
                  c.message)
            << c.values.join('|').toStdString();
    }
}

TEST(RandomValuePlaceholderTest, WithoutItemsGivesTheErrorMarker)
{
    const RandomValuePlaceholder random;
    EXPECT_TRUE(random.inputFields("{@random-value|a;b@}").empty());
    for (const QString encoded :
         {"{@random-value|;;@}", "{@random-value@}", "{@random-value| @}"}) {
        const Resolution resolution = resolveOnce(random, encoded, std::nullopt);
        EXPECT_EQ(resolution.completions, 1);
        EXPECT_EQ(resolution.value, QStringLiteral("#ERROR#"));
    }
    // With a single item the draw has one possible outcome; the repeats check that the backslash
    // and n stay two characters every time.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(resolveOnce(random, "{@random-value|a\\nb@}", std::nullopt).value,
                  QStringLiteral("a\\nb"));
    }
    // Resolved from the form it gives the same kind of value.
    const Resolution fromForm = resolveOnce(random, "{@random-value|a@}", PlaceholderParameters {});
    EXPECT_EQ(fromForm.completions, 1);
    EXPECT_EQ(fromForm.value, QStringLiteral("a"));
}

TEST(RandomValuePlaceholderTest, EveryItemIsAboutEquallyLikely)
{
    const RandomValuePlaceholder random;
    std::map<QString, int> counts;
    constexpr int draws = 6000;
    for (int i = 0; i < draws; ++i) {
        ++counts[resolveOnce(random, "{@random-value|a;b;c@}", std::nullopt).value];
    }
    // An error marker or a stray empty item would show up as a fourth key, and an item that was
    // never drawn as a missing one.
    ASSERT_EQ(counts.size(), 3u);
    // Each count is binomial(6000, 1/3): mean 2000, deviation about 37; 250 is nearly 7 of them.
    for (const auto &[item, count] : counts) {
        EXPECT_NEAR(count, draws / 3, 250) << item.toStdString();
    }
}

TEST(RandomValuePlaceholderTest, RequiresValues)
{
    const RandomValuePlaceholder random;
    // Semicolons alone hold no item, the same condition that gives the error marker when
    // resolving.
    EXPECT_EQ(validationMessage(random, formValues({"values"}, {";;"})),
              LocalizedStrings::placeholder::randomValue::params::values::missing());
    EXPECT_EQ(validationMessage(random, formValues({"values"}, {"a"})), std::nullopt);
}
