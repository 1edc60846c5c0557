/*
 * Pins down the exact text that references to variables and library snippets produce when they are
 * encoded, titled, validated and resolved. Tables of raw tokens run through title() and
 * resolveOnce(), while encode() is checked with form values. The snippet tests share one in-memory
 * library, which the placeholder reaches through a callback; one placeholder is built without that
 * callback to show the missing case. A resolved snippet travels as JSON text, which
 * Output::fromJson turns back into its three parts or rejects.
 */
#include "Quillary/Placeholders/MemorySnippetLibrarySnapshot.h"
#include "Quillary/Placeholders/SnippetReferencePlaceholder.h"
#include "Quillary/Placeholders/VariableReferencePlaceholder.h"

#include "Quillary/Foundation/LocalizedStrings.h"

#include "PlaceholderTestProviders.h"

#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::testing;

namespace {

QString title(TextTransformation transformation)
{
    return textTransformation::title(transformation);
}

// Two entries share the name "Signature", so a lookup by name has to choose while a lookup by id
// does not. The names of 40 and 41 characters sit on either side of the title limit. In the rich
// entry the template and the plain text differ, so swapping the two would show up in a comparison.
SnippetLibrarySnapshotPointer library()
{
    return std::make_shared<MemorySnippetLibrarySnapshot>(
        std::vector<MemorySnippetLibrarySnapshot::Entry> {
            {"id-1", "Signature", {"Best, Anna", "Best, Anna", false}},
            {"id-2", "Signature", {"Second", "Second", false}},
            {"id-3", QString(40, QLatin1Char('n')), {"forty", "forty", false}},
            {"id-4", QString(41, QLatin1Char('n')), {"long", "long", false}},
            {"id-rich", "Letter", {"{\\rtf1 Dear}", "Dear", true}},
        });
}

} // namespace

TEST(VariableReferencePlaceholderTest, ResolvesTheTransformedValue)
{
    const VariableReferencePlaceholder placeholder;
    // The token stores a transformation by its title, so tokens and expected titles are built from
    // title() and keep matching if that wording changes.
    const QString upper = title(TextTransformation::upperCase);
    struct Case
    {
        QString encoded;
        // std::nullopt leaves the key out of the inputs, while an empty QString stores the key
        // with an empty value. Both must end in the missing marker.
        std::optional<QString> value;
        QString expected;
        QString title;
    };
    // The transformation part is trimmed and matched without regard to case. An unknown one leaves
    // the value as it is and drops out of the title, and removeEmptyLines is treated the same way:
    // "a\n\nb" keeps its empty line. Without a transformation the spaces around " anna " survive.
    // Titles hold at most 30 characters: a name of 31 becomes its first 27 plus "...", which is 30
    // again.
    const std::vector<Case> cases = {
        {"{@variable-reference|Name|" + upper + "@}", "anna", "ANNA", "Name:" + upper},
        {"{@variable-reference|Name| " + upper.toLower() + " @}", "anna", "ANNA", "Name:" + upper},
        {"{@variable-reference|Name|@}", " anna ", " anna ", "Name"},
        {"{@variable-reference|Name|nonsense@}", "anna", "anna", "Name"},
        {"{@variable-reference|Name|" + title(TextTransformation::removeEmptyLines) + "@}",
         "a\n\nb", "a\n\nb", "Name"},
        {"{@variable-reference|Name|" + upper + "@}", QString(), "#MISSING VARIABLE#",
         "Name:" + upper},
        {"{@variable-reference|Name|" + upper + "@}", std::nullopt, "#MISSING VARIABLE#",
         "Name:" + upper},
        {"{@variable-reference|" + QString(30, 'a') + "@}", "v", "v", QString(30, 'a')},
        {"{@variable-reference|" + QString(31, 'a') + "@}", "v", "v", QString(27, 'a') + "..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.encoded.toStdString());
        PlaceholderParameters inputs;
        if (c.value) {
            inputs.insert(VariableReferencePlaceholder::variableValueKey, *c.value);
        }
        const Resolution resolution = resolveOnce(placeholder, c.encoded, inputs);
        EXPECT_EQ(resolution.completions, 1);
        EXPECT_EQ(resolution.value, c.expected);
        EXPECT_EQ(placeholder.title(c.encoded), c.title);
    }
}

TEST(VariableReferencePlaceholderTest, FieldsValidationAndWriting)
{
    const VariableReferencePlaceholder placeholder;
    // Three spaces count as no variable name, so validation looks at the trimmed text.
    EXPECT_EQ(validationMessage(placeholder, {{"", "variable", "   "}}),
              LocalizedStrings::placeholder::variableReference::params::variable::missing());
    EXPECT_EQ(validationMessage(placeholder, {{"", "variable", "Name"}}), std::nullopt);
    // Encoding trims the name, and an empty transformation is written out as the title of "none"
    // rather than as an empty part.
    EXPECT_EQ(placeholder.encode({{"", "variable", " Name "}, {"", "transformation", ""}}),
              "{@variable-reference|Name|" + title(TextTransformation::none) + "@}");
    const FormFields fields = placeholder.configurationFields(std::nullopt);
    // Stops the test here on a wrong count, because fields[1] is read next.
    ASSERT_EQ(fields.size(), 2u);
    const ComboBoxFieldConfiguration &combo = fields[1].configuration.comboBoxConfiguration();
    EXPECT_EQ(combo.values.size(), 14);
    EXPECT_EQ(combo.values.first(), title(TextTransformation::none));
    // Leaving removeEmptyLines out of the choices agrees with the resolving table, where a token
    // that names it returns the value unchanged.
    EXPECT_FALSE(combo.values.contains(title(TextTransformation::removeEmptyLines)));
    // The user is asked for nothing; the value arrives through variableValueKey in the inputs.
    EXPECT_TRUE(placeholder.inputFields("{@variable-reference|Name|@}").empty());
}

TEST(SnippetReferencePlaceholderTest, EncodesNamesAsIdsAndTitlesByName)
{
    const SnippetLibrarySnapshotPointer snapshot = library();
    // The lambda holds its own copy of the shared pointer, so the library lives at least as long
    // as the callback.
    const SnippetReferencePlaceholder placeholder([snapshot] { return snapshot; });
    // A name is swapped for the id of the first entry that bears it, so "Signature" gives id-1
    // although id-2 has the same name.
    EXPECT_EQ(placeholder.encode({{"", "snippetId", "Signature"}}),
              QStringLiteral("{@snippet|id-1@}"));
    // Names are compared with case, and a name that is not found leaves the id part empty.
    EXPECT_EQ(placeholder.encode({{"", "snippetId", "signature"}}), QStringLiteral("{@snippet|@}"));
    // A value under another field id skips the name lookup and is written as it stands.
    EXPECT_EQ(placeholder.encode({{"", "other", "x"}}), QStringLiteral("{@snippet|x@}"));

    struct Case
    {
        QString encoded;
        QString title;
    };
    // Titles go the other way, from the trimmed id to the name. The limit here is 40 characters,
    // so 41 become 37 plus "...". An unknown id, no id at all and a surplus part all give the
    // missing title.
    for (const Case &c : std::vector<Case> {
             {"{@snippet|id-1@}", "Signature"},
             {"{@snippet| id-2 @}", "Signature"},
             {"{@snippet|id-3@}", QString(40, 'n')},
             {"{@snippet|id-4@}", QString(37, 'n') + "..."},
             {"{@snippet|deleted@}", "!Missing Snippet!"},
             {"{@snippet@}", "!Missing Snippet!"},
             {"{@snippet|id-1|x@}", "!Missing Snippet!"},
         }) {
        SCOPED_TRACE(c.encoded.toStdString());
        EXPECT_EQ(placeholder.title(c.encoded), c.title);
    }

    const FormFields fields = placeholder.configurationFields(std::nullopt);
    ASSERT_EQ(fields.size(), 1u);
    // The list keeps the library's order, the duplicate and the uncut name of 41 characters. A
    // shortened entry would break encode(), which has to find the chosen name by its exact text.
    EXPECT_EQ(
        fields.front().configuration.comboBoxConfiguration().values,
        (QStringList {"Signature", "Signature", QString(40, 'n'), QString(41, 'n'), "Letter"}));
    EXPECT_FALSE(fields.front().configuration.comboBoxConfiguration().isEditable);
    EXPECT_EQ(validationMessage(placeholder, {{"", "snippetId", "  "}}),
              LocalizedStrings::placeholder::snippetReference::params::snippetId::missing());
    EXPECT_EQ(validationMessage(placeholder, {{"", "snippetId", "Signature"}}), std::nullopt);
}

TEST(SnippetReferencePlaceholderTest, ResolvesToOutputJsonOrMarker)
{
    const SnippetLibrarySnapshotPointer snapshot = library();
    const SnippetReferencePlaceholder placeholder([snapshot] { return snapshot; });

    const Resolution rich = resolveOnce(placeholder, "{@snippet|id-rich@}", std::nullopt);
    EXPECT_EQ(rich.completions, 1);
    const std::optional<SnippetReferencePlaceholder::Output> output
        = SnippetReferencePlaceholder::Output::fromJson(rich.value);
    // An assertion that ends the test, because the optional is dereferenced next.
    ASSERT_TRUE(output);
    EXPECT_EQ(*output, (SnippetReferencePlaceholder::Output {"{\\rtf1 Dear}", "Dear", true}));
    // The space after the colon is part of the check: compact JSON would read "isRTF":true and
    // fail here.
    EXPECT_TRUE(rich.value.contains(QStringLiteral("\"isRTF\": true")));

    // A failed lookup resolves to plain marker text, not to JSON, so Output::fromJson returns
    // nothing for it and a caller can tell the two apart.
    EXPECT_EQ(resolveOnce(placeholder, "{@snippet|deleted@}", std::nullopt).value,
              QStringLiteral("#MISSING SNIPPET#"));
    EXPECT_EQ(resolveOnce(placeholder, "{@snippet|@}", std::nullopt).value,
              QStringLiteral("#MISSING SNIPPET#"));

    // Without an installed library every reference is missing.
    const SnippetReferencePlaceholder unwired;
    EXPECT_EQ(resolveOnce(unwired, "{@snippet|id-1@}", std::nullopt).value,
              QStringLiteral("#MISSING SNIPPET#"));
    EXPECT_EQ(unwired.title("{@snippet|id-1@}"), QStringLiteral("!Missing Snippet!"));
}

TEST(SnippetReferencePlaceholderTest, OutputNeedsAllThreeKeys)
{
    using Output = SnippetReferencePlaceholder::Output;
    // The quote inside the template has to be escaped in the JSON, or the text could not be read
    // back.
    const Output output {"a\"b", "c", false};
    EXPECT_EQ(Output::fromJson(output.toJson()), output);
    // In turn: a missing key, a string where a boolean belongs, an array instead of an object, the
    // missing marker and empty text. Each is refused as a whole, with no default filled in for the
    // faulty part.
    for (const char *json : {R"({"template":"a","plainTextTemplate":"b"})",
                             R"({"template":"a","plainTextTemplate":"b","isRTF":"yes"})",
                             R"(["a"])", "#MISSING SNIPPET#", ""}) {
        SCOPED_TRACE(json);
        EXPECT_EQ(Output::fromJson(QString::fromUtf8(json)), std::nullopt);
    }
}
