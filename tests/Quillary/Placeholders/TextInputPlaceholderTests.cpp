/*
 * Follows the single-line and multi-line text inputs from writing a token, through the input field
 * built from it, to the text it resolves to. The two kinds differ mainly in line breaks: the
 * multi-line one stores them in the token as a backslash and an "n" and turns them back into real
 * breaks for the field's default and the result, while the single-line one leaves such a pair
 * alone. Validation and the reading of parameters are checked at the end.
 */
#include "PlaceholderTestProviders.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/MultilineTextPlaceholder.h"
#include "Quillary/Placeholders/TextPlaceholder.h"

#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::testing;

namespace {

// The ids are paired by position with the texts given to formValues(), so the title has to stay
// first and the default second.
const QStringList textFields {QStringLiteral("inputTitle"), QStringLiteral("defaultValue")};

} // namespace

TEST(TextInputPlaceholderTest, WritesTitleAndDefault)
{
    const TextPlaceholder text;
    const MultilineTextPlaceholder multiline;
    struct Case
    {
        // A reference, so the placeholder objects must be declared before the table and outlive
        // it.
        const BasePlaceholder &placeholder;
        QString title;
        QString defaultText;
        QString expected;
    };
    // Titles are trimmed, but a default keeps its outer spaces: "  Anna  " is written unchanged. A
    // default of white space alone is dropped together with its separator in the single-line kind.
    // Bars in either text are escaped so that they don't start a new part. The multi-line kind
    // also writes the Unicode line separator U+2028 as an escaped line break.
    const std::vector<Case> cases = {
        {text, "Customer name", "", "{@text|Customer name@}"},
        {text, " Name ", "Anna", "{@text|Name|Anna@}"},
        {text, "Name", "  Anna  ", "{@text|Name|  Anna  @}"},
        {text, "Name", "   ", "{@text|Name@}"},
        {text, "Name", "\n\n", "{@text|Name@}"},
        {text, "a|b", "x|y", "{@text|a\\|b|x\\|y@}"},
        {multiline, "Notes", "a\nb", "{@multiline-text|Notes|a\\nb@}"},
        {multiline, "Notes", QString("a") + QChar(0x2028) + "b", "{@multiline-text|Notes|a\\nb@}"},
        // The escapes are written before the emptiness test, so line breaks alone are kept.
        {multiline, "Notes", "\n\n", "{@multiline-text|Notes|\\n\\n@}"},
        {multiline, "Notes", "  ", "{@multiline-text|Notes@}"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.placeholder.encode(formValues(textFields, {c.title, c.defaultText})),
                  c.expected)
            << c.expected.toStdString();
    }
}

TEST(TextInputPlaceholderTest, FieldStartsWithTheDefault)
{
    const TextPlaceholder text;
    const QString defaultTitle = LocalizedStrings::placeholder::textVariable::defaultTitle();
    struct Case
    {
        QString encoded;
        QString title;
        // std::nullopt stands for no default at all, which is different from an empty one.
        std::optional<QString> defaultValue;
    };
    // A missing or empty title falls back to the localized default title, and a blank default
    // counts as none. With three parts, as in "Name|a|b", both title and default are ignored. The
    // token name is matched without regard to case, and the escaped line break stays two
    // characters here.
    const std::vector<Case> cases = {
        {"{@text@}", defaultTitle, std::nullopt},
        {"{@text||Anna@}", defaultTitle, "Anna"},
        {"{@text|Name|   @}", "Name", std::nullopt},
        {"{@text| Name | Anna @}", "Name", " Anna "},
        {"{@text|Name|a|b@}", defaultTitle, std::nullopt},
        {"{@TEXT|Name|a\\nb@}", "Name", "a\\nb"},
    };
    for (const Case &c : cases) {
        const FormFields fields = text.inputFields(c.encoded);
        // Ends the test on a wrong count, since fields[0] is read below.
        ASSERT_EQ(fields.size(), 1u);
        EXPECT_EQ(fields[0].fieldId, QStringLiteral("value"));
        EXPECT_EQ(fields[0].configuration.kind(), FormField::Kind::textField);
        const TextFieldConfiguration &field = fields[0].configuration.textConfiguration();
        EXPECT_EQ(field.title, c.title) << c.encoded.toStdString();
        EXPECT_EQ(field.defaultValue, c.defaultValue) << c.encoded.toStdString();
        // A field without a default starts out empty.
        EXPECT_EQ(fields[0].configuration.initialValue(), c.defaultValue.value_or(QString()));
    }
}

TEST(TextInputPlaceholderTest, MultilineFieldShowsRealLineBreaks)
{
    const MultilineTextPlaceholder multiline;
    const FormFields fields = multiline.inputFields("{@multiline-text|Notes|a\\nb@}");
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].configuration.kind(), FormField::Kind::multilineTextField);
    const TextFieldConfiguration &field = fields[0].configuration.textConfiguration();
    EXPECT_EQ(field.title, QStringLiteral("Notes"));
    // The value keeps the escaped spelling from the token, while the default below holds a real
    // line break.
    EXPECT_EQ(field.value, QStringLiteral("a\\nb"));
    EXPECT_EQ(field.defaultValue, QStringLiteral("a\nb"));

    const FormFields bareFields = multiline.inputFields("{@multiline-text@}");
    const TextFieldConfiguration &bare = bareFields[0].configuration.textConfiguration();
    EXPECT_EQ(bare.title, LocalizedStrings::placeholder::multilineTextVariable::defaultTitle());
    // A bare multi-line token gives an empty default, not an absent one as the single-line kind
    // does; std::nullopt would fail this comparison.
    EXPECT_EQ(bare.defaultValue, QString(""));
}

TEST(TextInputPlaceholderTest, ResolvesTheEnteredText)
{
    const TextPlaceholder text;
    const MultilineTextPlaceholder multiline;
    struct Case
    {
        const PlaceholderProtocol &placeholder;
        PlaceholderParameters inputs;
        QString expected;
    };
    // Entered text keeps its outer spaces. Only the multi-line kind turns a typed backslash and
    // "n" into a line break. If the "value" key is absent the result is empty, even when other
    // keys are present.
    const std::vector<Case> cases = {
        {text, {{"value", "  padded  "}}, "  padded  "},
        {multiline, {{"value", "  padded  "}}, "  padded  "},
        {text, {{"value", "x\\ny"}}, "x\\ny"},
        {multiline, {{"value", "x\\ny"}}, "x\ny"},
        {text, {}, ""},
        {multiline, {{"other", "x"}}, ""},
    };
    for (const Case &c : cases) {
        // Both kinds get the same single-line token, because the result here depends on the inputs
        // and not on the token's own parts.
        const Resolution resolution = resolveOnce(c.placeholder, "{@text|Name@}", c.inputs);
        EXPECT_EQ(resolution.completions, 1);
        EXPECT_EQ(resolution.value, c.expected);
    }
}

TEST(TextInputPlaceholderTest, RequiresATitle)
{
    const TextPlaceholder text;
    const MultilineTextPlaceholder multiline;
    // Covers an empty title and one made only of spaces and a line break; the default "x" does not
    // make up for either.
    for (const QString &title : {QString(), QStringLiteral(" \n ")}) {
        EXPECT_EQ(validationMessage(text, formValues(textFields, {title, "x"})),
                  LocalizedStrings::placeholder::textVariable::missingTitle());
        EXPECT_EQ(validationMessage(multiline, formValues(textFields, {title, "x"})),
                  LocalizedStrings::placeholder::multilineTextVariable::missingTitle());
    }
    // An empty default is allowed; a title is enough.
    EXPECT_EQ(validationMessage(text, formValues(textFields, {"Name", ""})), std::nullopt);
}

TEST(TextInputPlaceholderTest, ParametersFollowTheCountOfValues)
{
    const TextPlaceholder text;
    EXPECT_TRUE(text.parameters("{@text@}").isEmpty());
    EXPECT_EQ(text.parameters("{@text|Name@}"), (PlaceholderParameters {{"inputTitle", "Name"}}));
    EXPECT_EQ(text.parameters("{@text|Name|Anna@}"),
              (PlaceholderParameters {{"inputTitle", "Name"}, {"defaultValue", "Anna"}}));
    // One part maps to the title and two map to title and default. Three fit neither shape, so the
    // map is empty instead of holding the first two.
    EXPECT_TRUE(text.parameters("{@text|Name|a|b@}").isEmpty());
    EXPECT_EQ(text.configurationFields(std::nullopt).size(), 2u);
    // "text" also matches the beginning of a text-transform token; the kind check keeps it out.
    EXPECT_FALSE(text.matches("{@text-transform|Upper Case@}"));
}
