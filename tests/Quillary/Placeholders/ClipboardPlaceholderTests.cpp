/*
 * Tests the kinds that insert text from outside the template: the pasteboard, its numbered slots
 * and the current selection, with an optional transformation named by its title. The pasteboard
 * kinds reach the board through a source function, so a test can change the content after building
 * them. The selection kinds get a provider through setSelectedText, which has to be installed
 * before resolving for any text to appear. Without usable text or a readable slot they insert a
 * marker in capitals instead. The last test fixes the order of the registry and which kinds depend
 * on a selection.
 */
#include "Quillary/Placeholders/ClipboardContentPlaceholder.h"
#include "Quillary/Placeholders/ClipboardHistoryPlaceholder.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include "Quillary/Placeholders/SelectedTextPlaceholder.h"
#include "Quillary/Placeholders/SelectionContentPlaceholder.h"
#include "Quillary/Placeholders/TextTransformPlaceholder.h"

#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/RichText/TextAttachment.h"

#include "PlaceholderTestProviders.h"

#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::testing;

namespace {

// Tokens name a transformation by its title, so the tests build them from the same function
// instead of spelling out a literal.
QString title(TextTransformation transformation)
{
    return textTransformation::title(transformation);
}

// Gives each test an empty board of its own with both clipboard kinds reading from it. Members are
// initialised in the order they are declared, so the source has to stay above the two placeholders
// that are built from it.
class ClipboardPlaceholderTest : public ::testing::Test
{
protected:
    platform::MemoryPasteboard board;
    // The explicit return type is needed: without it the lambda would return a copy of the board,
    // and later changes to the board would go unseen.
    ClipboardContentPlaceholder::PasteboardSource source
        = [this]() -> platform::Pasteboard & { return board; };
    ClipboardContentPlaceholder clipboard {source};
    ClipboardHistoryPlaceholder history {source};

    QString resolved(const PlaceholderProtocol &placeholder, const QString &encoded)
    {
        const Resolution resolution = resolveOnce(placeholder, encoded, std::nullopt);
        EXPECT_EQ(resolution.completions, 1);
        return resolution.value;
    }
};

} // namespace

TEST_F(ClipboardPlaceholderTest, ClipboardAndSlotOneReadThePasteboardText)
{
    const QString upper = title(TextTransformation::upperCase);
    struct Case
    {
        std::optional<QString> pasteboard;
        QString token;
        QString expected;
    };
    // Titles of transformations are trimmed and matched regardless of case; an unknown one leaves
    // the text as it is. Text of two spaces still counts as text. Slots are read as whole numbers,
    // so +1 and 01 mean slot 1, while 1.0 is unreadable and gets the same marker as a missing
    // slot. Slot 2 with an empty board gives the slot marker, so the slot is checked before the
    // text.
    const std::vector<Case> cases = {
        {"Hello", "{@clipboard@}", "Hello"},
        {"Hello", "{@clipboard|" + upper + "@}", "HELLO"},
        {"Hello", "{@clipboard| " + upper.toLower() + "  @}", "HELLO"},
        {"Hello", "{@clipboard|no such title@}", "Hello"},
        {"Hello", "{@clipboard|x|y@}", "Hello"},
        {"  ", "{@clipboard@}", "  "},
        {std::nullopt, "{@clipboard@}", "#NO TEXT IN CLIPBOARD#"},
        {std::nullopt, "{@clipboard|" + upper + "@}", "#NO TEXT IN CLIPBOARD#"},
        {"Hello", "{@clipboard-history|1@}", "Hello"},
        {"Hello", "{@clipboard-history|+1|" + upper + "@}", "HELLO"},
        {"Hello", "{@clipboard-history|01@}", "Hello"},
        {std::nullopt, "{@clipboard-history|1@}", "#NO TEXT IN CLIPBOARD#"},
        {"Hello", "{@clipboard-history@}", "#MISSING SLOT PARAMETER#"},
        {"Hello", "{@clipboard-history|one@}", "#MISSING SLOT PARAMETER#"},
        {"Hello", "{@clipboard-history|1.0@}", "#MISSING SLOT PARAMETER#"},
        {std::nullopt, "{@clipboard-history|2@}", "#ONLY SLOT 1 IS SUPPORTED ON iOS#"},
        {"Hello", "{@clipboard-history|-1@}", "#ONLY SLOT 1 IS SUPPORTED ON iOS#"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token.toStdString());
        // Clears what the previous row left behind, which a row without text would otherwise read.
        board.setItem({});
        if (c.pasteboard) {
            board.setString(*c.pasteboard);
        }
        // The token of the history kind begins like that of the clipboard kind, so the longer name
        // is the one tested. The cast gives both branches a common type, which two unrelated
        // classes would lack.
        const PlaceholderProtocol &placeholder = c.token.startsWith("{@clipboard-history")
            ? static_cast<const PlaceholderProtocol &>(history)
            : clipboard;
        EXPECT_EQ(resolved(placeholder, c.token), c.expected);
    }
}

TEST_F(ClipboardPlaceholderTest, ImageIsOfferedAsBase64Png)
{
    EXPECT_EQ(clipboard.imageText(), std::nullopt);
    platform::PasteboardItem item;
    item.set(platform::TextAttachment::pngType, QByteArrayLiteral("\x89PNG"));
    board.setItem(item);
    // An image alone is not text, so the token still gives the marker; the picture is reached
    // through imagePng and imageText.
    EXPECT_EQ(resolved(clipboard, "{@clipboard@}"), QStringLiteral("#NO TEXT IN CLIPBOARD#"));
    EXPECT_EQ(clipboard.imagePng(), QByteArrayLiteral("\x89PNG"));
    // Four bytes encode to eight characters: the first three give iVBO, and the last one gives Rw
    // and two padding signs.
    EXPECT_EQ(clipboard.imageText(), QStringLiteral("iVBORw=="));
}

TEST_F(ClipboardPlaceholderTest, WritesAndTitlesTransformationAndSlot)
{
    const QString none = title(TextTransformation::none);
    const QString upper = title(TextTransformation::upperCase);
    // Choosing no transformation is written by leaving the part out, which keeps the token at its
    // shortest form.
    EXPECT_EQ(clipboard.encode({{"", "transformation", none}}), QStringLiteral("{@clipboard@}"));
    EXPECT_EQ(clipboard.encode({{"", "transformation", upper}}), "{@clipboard|" + upper + "@}");
    EXPECT_EQ(clipboard.title("{@clipboard|" + upper + "@}"),
              LocalizedStrings::placeholder::clipboardContent::label());
    // nullopt and an empty list are different inputs: the first yields the transformation field,
    // the second yields no field at all.
    EXPECT_EQ(clipboard.configurationFields(std::nullopt).size(), 1u);
    EXPECT_EQ(clipboard.configurationFields(QStringList {}).size(), 0u);

    EXPECT_EQ(history.encode({{"", "slotNumber", ""}, {"", "transformation", none}}),
              QStringLiteral("{@clipboard-history|1@}"));
    const QString label = LocalizedStrings::placeholder::clipboardHistory::label();
    // The slot appears in the title as it was written, zeros included, with a question mark when
    // it is missing.
    EXPECT_EQ(history.title("{@clipboard-history|01@}"), label + " (#01)");
    EXPECT_EQ(history.title("{@clipboard-history@}"), label + " (#?)");
    EXPECT_EQ(history.title("{@clipboard-history|2|" + upper + "@}"), label + " (#2)");

    const QString invalid
        = LocalizedStrings::placeholder::clipboardHistory::params::slotNumber::invalidSlot(10);
    struct Case
    {
        QString slot;
        std::optional<QString> message;
    };
    // The form accepts slots 1 to 10, more than resolving does, which inserts text for slot 1. A
    // blank slot passes because encode writes it as 1.
    for (const Case &c : std::vector<Case> {{"0", invalid},
                                            {"11", invalid},
                                            {"1.5", invalid},
                                            {"x", invalid},
                                            {"10", std::nullopt},
                                            {" +3 ", std::nullopt},
                                            {"", std::nullopt}}) {
        SCOPED_TRACE(c.slot.toStdString());
        EXPECT_EQ(validationMessage(history, {{"", "slotNumber", c.slot}}), c.message);
    }
}

TEST(SelectionPlaceholderTest, SelectionKindsReadTheInstalledText)
{
    SelectionContentPlaceholder selectionContent;
    SelectedTextPlaceholder selectedText;
    TextTransformPlaceholder textTransform;
    // Each pair points twice at the same object: through one base the provider is installed,
    // through the other the token is resolved.
    const std::vector<std::pair<SelectedTextDependent *, const PlaceholderProtocol *>> kinds
        = {{&selectionContent, &selectionContent},
           {&selectedText, &selectedText},
           {&textTransform, &textTransform}};
    const QString lower = title(TextTransformation::lowerCase);
    struct Case
    {
        std::optional<std::optional<QString>> selection; // outer: installed at all
        QString parameter;
        QString plainKinds;
        QString textTransform;
    };
    // The first row installs no provider, the second one that returns nothing, and both give the
    // marker. A selection of mere white space counts as none, unlike the blank clipboard text
    // above, but spaces around real text are kept. Where the transformation is missing, unknown or
    // none, the plain kinds leave the text alone and text-transform uses upper case.
    const std::vector<Case> cases = {
        {std::nullopt, "", "#PLEASE SELECT TEXT#", "#PLEASE SELECT TEXT#"},
        {std::optional<QString>(), "", "#PLEASE SELECT TEXT#", "#PLEASE SELECT TEXT#"},
        {QString(" \n "), "", "#PLEASE SELECT TEXT#", "#PLEASE SELECT TEXT#"},
        {QString(" Mixed Case "), "", " Mixed Case ", " MIXED CASE "},
        {QString("Mixed"), "|" + lower, "mixed", "mixed"},
        {QString("Mixed"), "|nonsense", "Mixed", "MIXED"},
        {QString("Mixed"), "|" + title(TextTransformation::none), "Mixed", "MIXED"},
    };
    for (const Case &c : cases) {
        for (const auto &[dependent, placeholder] : kinds) {
            SCOPED_TRACE((placeholder->token() + c.parameter).toStdString());
            if (c.selection) {
                const std::optional<QString> selection = *c.selection;
                // The provider holds its own copy, since the local variable is gone by the time
                // the token is resolved further down.
                dependent->setSelectedText([selection] { return selection; });
            } else {
                // The same three objects serve every row, so the provider is cleared explicitly.
                dependent->setSelectedText({});
            }
            const QString encoded = "{@" + placeholder->token() + c.parameter + "@}";
            const Resolution resolution = resolveOnce(*placeholder, encoded, std::nullopt);
            EXPECT_EQ(resolution.completions, 1);
            EXPECT_EQ(resolution.value,
                      placeholder == &textTransform ? c.textTransform : c.plainKinds);
        }
    }
}

TEST(SelectionPlaceholderTest, TitlesAndFields)
{
    SelectionContentPlaceholder selectionContent;
    SelectedTextPlaceholder selectedText;
    TextTransformPlaceholder textTransform;
    const QString upper = title(TextTransformation::upperCase);
    EXPECT_EQ(selectionContent.title("{@selection-content@}"),
              LocalizedStrings::placeholder::selectionContent::label());
    EXPECT_EQ(selectedText.title("{@selected-text|" + upper + "@}"),
              LocalizedStrings::placeholder::selectedText::label() + " (" + upper + ")");
    EXPECT_EQ(selectedText.encode({{"", "transformation", title(TextTransformation::none)}}),
              QStringLiteral("{@selected-text@}"));

    // This kind has no neutral state: a missing, unknown or none transformation is titled as upper
    // case, matching what it does to the text.
    for (const QString &encoded :
         {QStringLiteral("{@text-transform@}"), QStringLiteral("{@text-transform|nonsense@}"),
          "{@text-transform|" + title(TextTransformation::none) + "@}"}) {
        EXPECT_EQ(textTransform.title(encoded), "Transformation - " + upper);
    }
    // Upper case is written out although it is the default, whereas the other kinds leave their
    // default, none, out of the token.
    EXPECT_EQ(textTransform.encode({{"", "transformation", upper}}),
              "{@text-transform|" + upper + "@}");
    const FormFields fields = textTransform.configurationFields(std::nullopt);
    ASSERT_EQ(fields.size(), 1u);
    const ComboBoxFieldConfiguration &combo = fields.front().configuration.comboBoxConfiguration();
    // The list leaves out none, and the box cannot be edited, so the form has no way to enter it.
    EXPECT_EQ(combo.values.size(), 14);
    EXPECT_FALSE(combo.values.contains(title(TextTransformation::none)));
    EXPECT_EQ(combo.defaultValue, upper);
    EXPECT_FALSE(combo.isEditable);
}

TEST(AutomaticKindsRegistryTest, AllKindsInTheRegistrysOrder)
{
    // The comparison covers the order as well as the names, so adding, removing or moving a kind
    // in the registry has to be matched here.
    const QStringList expected {"clipboard",
                                "clipboard-history",
                                "calculated-date",
                                "calculated-time",
                                "selection-content",
                                "selected-text",
                                "auto-inc-number",
                                "text-transform",
                                "date",
                                "selectable",
                                "multiselect",
                                "text",
                                "multiline-text",
                                "random-value",
                                "ai",
                                "hyperlink",
                                "variable-reference",
                                "snippet",
                                "script",
                                "file-content",
                                "if",
                                "elseif",
                                "else",
                                "endif",
                                "note"};
    QStringList tokens;
    QStringList selectionDependent;
    for (const PlaceholderPrototype &prototype : placeholderPrototypes()) {
        tokens.append(prototype->token());
        EXPECT_TRUE(prototype->iconName().has_value()) << prototype->token().toStdString();
        // The cast finds the kinds that take a selection by their second base class. The ai kind
        // is one of them, although the selection tests above do not exercise it.
        if (dynamic_cast<SelectedTextDependent *>(prototype.get())) {
            selectionDependent.append(prototype->token());
        }
    }
    EXPECT_EQ(tokens, expected);
    EXPECT_EQ(selectionDependent,
              (QStringList {"selection-content", "selected-text", "text-transform", "ai"}));
}
