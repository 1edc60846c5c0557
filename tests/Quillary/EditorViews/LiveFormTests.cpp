/*
 * Checks the live form, which shows a template with chips or gaps in place of its tokens and can
 * give the template back. LiveFormManager finds the tokens and holds their tags,
 * LiveFormTagFactory decides label, colour and icon, TagView measures a chip, and
 * LiveFormLayoutManagerDelegate puts chips into the document and sets the line heights. The layout
 * tests drive these steps by hand in a fixed order: set the text, scan it, rebuild the tags, hide
 * the tokens, lay out. LiveForm does the whole on a text view.
 */
#include "Platform/UI/Icons.h"
#include "Quillary/EditorViews/LiveForm.h"
#include "Quillary/EditorViews/LiveFormLayoutManagerDelegate.h"
#include "Quillary/EditorViews/LiveFormManager.h"
#include "Quillary/EditorViews/LiveFormTagFactory.h"
#include "Quillary/EditorViews/TagView.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include "tests/Platform/RichText/QStringPrinter.h"

#include <gtest/gtest.h>

using quillary::LiveFormLayoutManagerDelegate;
using quillary::LiveFormManager;
using quillary::LiveFormTagFactory;
using quillary::TagView;

namespace {

QColor asset(const char *name)
{
    const quillary::ColorAsset color {QString::fromLatin1(name)};
    return color.color();
}

LiveFormTagFactory factory()
{
    LiveFormTagFactory made;
    made.setPlaceholders(quillary::placeholderPrototypes());
    return made;
}

} // namespace

TEST(LiveFormLayout, TheLineRuleAsAFunction)
{
    struct Case
    {
        qreal h;
        qreal target;
        qreal raise;
    };
    // The target is twice the line height h, held between 16 and 60, and the raise is 0.6 of what
    // was added. For 20: 40 and 0.6 * 20 = 12. For 6: 12 is lifted to 16, raise 6. For 40: 80 is
    // cut to 60, raise 12.
    const Case cases[] = {
        {20, 40, 12}, {40, 60, 12}, {6, 16, 6}, {8, 16, 4.8}, {29, 58, 17.4}, {30, 60, 18},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(LiveFormLayoutManagerDelegate::targetLineHeight(c.h), c.target) << c.h;
        EXPECT_NEAR(LiveFormLayoutManagerDelegate::baselineRaise(c.h), c.raise, 1e-9) << c.h;
    }
    using Line = LiveFormLayoutManagerDelegate::LineFragment;
    // With the flag set, the height becomes the larger of its own and the target, and the baseline
    // moves by the raise: 16 + 12 = 28. A line already 50 high keeps its height but is still
    // shifted. With the flag off nothing changes.
    EXPECT_EQ(LiveFormLayoutManagerDelegate::adjustedLine(20, {24, 16}, true), (Line {40, 28}));
    EXPECT_EQ(LiveFormLayoutManagerDelegate::adjustedLine(20, {50, 16}, true), (Line {50, 28}));
    EXPECT_EQ(LiveFormLayoutManagerDelegate::adjustedLine(20, {24, 16}, false), (Line {24, 16}));
}

TEST(LiveFormTagFactory, KeystrokeChipsCountOnlyRepeatsOfTwoOrMore)
{
    const LiveFormTagFactory made = factory();
    struct Case
    {
        const char *token;
        const char *label;
    };
    // The last component is the repeat count. It is shown from 2 up and must be a number as a
    // whole: "+4" reads as 4, "3x" as none. A bare key token has no key to show and gets "?".
    const Case cases[] = {
        {"{@key|\u21a9|0.5|3@}", "Key: \u21a9 (3)"},
        {"{@key|a|0.5|+4@}", "Key: a (4)"},
        {"{@key|a|0.5|1@}", "Key: a"},
        {"{@key|a|0.5|0@}", "Key: a"},
        {"{@key|a|0.5|-3@}", "Key: a"},
        {"{@key|a|0.5|x@}", "Key: a"},
        {"{@key|a|0.5|3x@}", "Key: a"},
        {"{@key|a@}", "Key: a"},
        {"{@key@}", "Key: ?"},
        {"{@key|tab|0.2|12@}", "Key: tab (12)"},
    };
    for (const Case &c : cases) {
        const std::unique_ptr<TagView> tag = made.makeTag(QString::fromUtf8(c.token));
        ASSERT_NE(tag, nullptr) << c.token;
        EXPECT_EQ(tag->text(), QString::fromUtf8(c.label)) << c.token;
        EXPECT_EQ(tag->color(), asset("KeyTag")) << c.token;
        EXPECT_EQ(tag->leadingImage(), QStringLiteral("keyboard")) << c.token;
        EXPECT_FALSE(tag->trailingImage().has_value());
        EXPECT_EQ(tag->fontSize(), 11);
    }
}

TEST(LiveFormTagFactory, KindsGetFieldTitlesOrTitlesAndTheirColours)
{
    const LiveFormTagFactory made = factory();

    const std::unique_ptr<TagView> cursor = made.makeTag(QStringLiteral("{@cursor@}"));
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->text().isEmpty());
    EXPECT_EQ(cursor->color(), asset("CursorTag"));
    EXPECT_EQ(cursor->leadingImage(), QStringLiteral("character.cursor.ibeam"));

    struct Case
    {
        const char *token;
        const char *kind;
        const char *color;
    };
    const Case cases[] = {
        {"{@text|Your name@}", "text", "Tag"},
        {"{@selectable|Size|S,M,L@}", "selectable", "Tag"},
        {"{@clipboard@}", "clipboard", "Tag"},
        {"{@calculated-date|0|yyyy-MM-dd|English@}", "calculated-date", "Tag"},
        {"{@if|size == M@}", "if", "IfTag"},
        {"{@elseif|size == L@}", "elseif", "IfTag"},
        {"{@else@}", "else", "IfTag"},
        {"{@endif@}", "endif", "IfTag"},
        {"{@note|Remember the attachment@}", "note", "TagReadOnly"},
    };
    for (const Case &c : cases) {
        const QString token = QString::fromUtf8(c.token);
        const quillary::PlaceholderPrototype prototype
            = quillary::placeholderPrototype(QString::fromLatin1(c.kind));
        ASSERT_NE(prototype, nullptr) << c.kind;
        const std::unique_ptr<TagView> tag = made.makeTag(token);
        ASSERT_NE(tag, nullptr) << c.token;
        // Whether the token has input fields decides both label and colour: with fields the first
        // one's title and "Tag", without them the prototype's title and the colour from the table.
        const quillary::FormFields fields = prototype->inputFields(token);
        const QString expected
            = fields.empty() ? prototype->title(token) : fields.front().configuration.title();
        EXPECT_EQ(tag->text(), expected) << c.token;
        EXPECT_EQ(tag->color(), fields.empty() ? asset(c.color) : asset("Tag")) << c.token;
        EXPECT_EQ(tag->leadingImage(), prototype->iconName()) << c.token;
        EXPECT_EQ(tag->encodedPlaceholder(), token);
    }
    // A kind the fill form asks for is labelled with what it asks.
    EXPECT_EQ(made.makeTag(QStringLiteral("{@text|Your name@}"))->text(),
              QStringLiteral("Your name"));
}

TEST(LiveFormManager, FindsEveryTokenButMakesNoChipForCapitalsOrLongerWords)
{
    LiveFormManager manager;
    manager.setPlaceholders(quillary::placeholderPrototypes());
    // Seven tokens are written, but `nothing` begins with no known kind and is not found, which
    // leaves six. Finding ignores case and accepts longer words such as `textual`; a chip needs
    // the exact kind.
    const QString text = QStringLiteral("A {@key|a@} B {@KEY|a@} C {@textual@} D {@cursor@} "
                                        "{@text|Name@} {@nothing@} {@if|x == 1@}");
    manager.scan(text);
    const auto &found = manager.placeholdersLocations();
    ASSERT_EQ(found.size(), 6u);
    // Tags are made for what scan() found, so this must follow it; tagAt() is null for a token
    // without a chip.
    manager.rebuildTags([](qsizetype) { return QFont(); });
    std::vector<bool> chips;
    for (const platform::TextRange &range : found) {
        chips.push_back(manager.tagAt(range.start) != nullptr);
    }
    EXPECT_EQ(chips, (std::vector<bool> {true, false, false, true, true, true}));
    EXPECT_EQ(text.mid(found[1].start, found[1].length), QStringLiteral("{@KEY|a@}"));
    EXPECT_EQ(manager.cachedText(), text);
}

TEST(TagView, FrameWidthHeightAndFont)
{
    TagView tag(QStringLiteral("{@text|Name@}"), QStringLiteral("Name"), Qt::blue, std::nullopt);
    QFont font;
    font.setPointSizeF(40);
    tag.apply(font);
    // 40 is cut to 23, while 13 below passes unchanged.
    EXPECT_EQ(tag.fontSize(), 23);
    font.setPointSizeF(13);
    tag.apply(font);
    EXPECT_EQ(tag.fontSize(), 13);

    const qreal fitting = tag.view().fittingWidth();
    const QRectF line(12, 30, 0, 40);
    const QRectF frame = tag.chipFrame(1000, line);
    EXPECT_EQ(frame.topLeft(), line.topLeft());
    // The chip adds 4 to its fitting width and is 6 lower than the 40 high line.
    EXPECT_DOUBLE_EQ(frame.width(), fitting + 4);
    EXPECT_DOUBLE_EQ(frame.height(), 34);
    EXPECT_DOUBLE_EQ(tag.chipFrame(20, line).width(), 20);
    // 300 - 10 - 10 - 2 * 5 - 4 = 266: the last argument counts on both sides and 4 more is kept
    // free.
    EXPECT_DOUBLE_EQ(TagView::maximumWidth(300, 10, 10, 5), 266);

    // The cursor's chip has no spacers: padding, the icon and the outer unit on each side.
    TagView cursor(QStringLiteral("{@cursor@}"), QString(), Qt::green,
                   QStringLiteral("character.cursor.ibeam"));
    cursor.apply(font);
    const quillary::LiveFormTagView view = cursor.view();
    // Padding grows with the font, 8 at size 11, so each side takes 13 * 8 / 11, about 9.45, here.
    EXPECT_DOUBLE_EQ(view.fittingWidth(), 2 * 13 * 8 / 11.0 + view.iconSize() + 2);
    // A long title is bounded by the container.
    TagView longTitle(QStringLiteral("{@text|x@}"), QString(300, QLatin1Char('W')), Qt::blue,
                      std::nullopt);
    EXPECT_DOUBLE_EQ(longTitle.chipFrame(TagView::maximumWidth(400, 5, 5, 0), line).width(), 386);
}

TEST(LiveFormLayout, TheLaidOutDocumentFollowsTheRule)
{
    for (const int pixels : {11, 16, 30}) {
        QTextDocument document;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixels);
        document.setDefaultFont(font);
        const QString text
            = QStringLiteral("plain first line\nsee {@text|Name@} here and {@KEY|x@} there\n"
                             "no chip {@textual@} on this line\n");
        document.setPlainText(text);
        LiveFormManager manager;
        manager.setPlaceholders(quillary::placeholderPrototypes());
        // The scan must see the same text as the document, since the positions it finds are used
        // to look up fonts there and to replace the tokens.
        manager.scan(text);
        manager.rebuildTags([&document](qsizetype at) {
            return LiveFormLayoutManagerDelegate::fontAt(&document, at);
        });
        LiveFormLayoutManagerDelegate delegate;
        delegate.setLiveFormManager(&manager);
        // From here the document holds chips and gaps, so positions in `text` no longer fit it;
        // shownRange gives the new ones.
        delegate.hideTokens(&document, 500);
        document.setTextWidth(800);
        document.documentLayout()->documentSize();

        const QFontMetricsF metrics(font);
        const qreal h = metrics.lineSpacing();
        // Block 0 has no token, block 1 a chip and a gap, block 2 a gap alone. The first serves as
        // the measure for the other two.
        const QTextLine plain = document.findBlockByNumber(0).layout()->lineAt(0);
        const QTextLine chipped = document.findBlockByNumber(1).layout()->lineAt(0);
        const QTextLine gapped = document.findBlockByNumber(2).layout()->lineAt(0);
        // The small allowance covers the rounding of text layout, which keeps sizes in 64ths.
        EXPECT_GE(chipped.height() + 0.02, LiveFormLayoutManagerDelegate::targetLineHeight(h))
            << pixels;
        EXPECT_NEAR(chipped.ascent() - plain.ascent(),
                    LiveFormLayoutManagerDelegate::baselineRaise(h), 0.05)
            << pixels;
        // A token without a chip leaves its line as it was.
        EXPECT_NEAR(gapped.height(), plain.height(), 0.01) << pixels;

        // The shown text: chips and gaps in place of the tokens; the template comes back whole.
        const QString shown = document.toPlainText();
        EXPECT_FALSE(shown.contains(QStringLiteral("{@")));
        EXPECT_EQ(delegate.templateText(0, shown.size()), text);
        ASSERT_EQ(delegate.tokens().size(), 3u);
        EXPECT_TRUE(delegate.tokens()[0].hasChip);
        EXPECT_FALSE(delegate.tokens()[1].hasChip);
        // A selection that ends inside a chip takes the whole token.
        const qsizetype chipAt = delegate.tokens()[0].shownRange.start;
        // The 4 characters before the chip are "see ", and the end lies one character into it.
        EXPECT_EQ(delegate.templateText(chipAt - 4, chipAt + 1),
                  QStringLiteral("see {@text|Name@}"));
        // The gap is 10 wide.
        const platform::TextRange gap = delegate.tokens()[2].shownRange;
        // cursorToX() counts from the start of the block, shownRange from the start of the
        // document.
        const int gapInBlock
            = static_cast<int>(gap.start - document.findBlockByNumber(2).position());
        EXPECT_NEAR(gapped.cursorToX(gapInBlock + 1) - gapped.cursorToX(gapInBlock),
                    LiveFormLayoutManagerDelegate::gapWidth, 0.5);
    }
}

TEST(LiveFormLayout, AWrappedLineNeverSplitsAChip)
{
    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    document.setDefaultFont(font);
    // One paragraph without line breaks, so the lines counted below come from wrapping and the
    // first block holds them all.
    QString text;
    for (int i = 0; i < 12; ++i) {
        text += QStringLiteral("word {@text|Field %1@} ").arg(i);
    }
    document.setPlainText(text);
    LiveFormManager manager;
    manager.setPlaceholders(quillary::placeholderPrototypes());
    manager.scan(text);
    manager.rebuildTags(
        [&document](qsizetype at) { return LiveFormLayoutManagerDelegate::fontAt(&document, at); });
    LiveFormLayoutManagerDelegate delegate;
    delegate.setLiveFormManager(&manager);
    delegate.hideTokens(&document, 150);
    document.setTextWidth(230);
    document.documentLayout()->documentSize();

    QTextLayout *layout = document.begin().layout();
    ASSERT_GT(layout->lineCount(), 3);
    const qreal target
        = LiveFormLayoutManagerDelegate::targetLineHeight(QFontMetricsF(font).lineSpacing());
    for (const auto &token : delegate.tokens()) {
        const QTextLine first
            = layout->lineForTextPosition(static_cast<int>(token.shownRange.start));
        // end() is exclusive; the position itself could already lie on the next line.
        const QTextLine last
            = layout->lineForTextPosition(static_cast<int>(token.shownRange.end() - 1));
        EXPECT_EQ(first.lineNumber(), last.lineNumber());
    }
    for (int i = 0; i < layout->lineCount(); ++i) {
        EXPECT_GE(layout->lineAt(i).height() + 0.02, target) << i;
    }
}

TEST(LiveForm, CopiesTheTemplatesCharactersAndPutsThemBack)
{
    // Declared before the form, which works on it, and so destroyed after it.
    QTextEdit view;
    view.setReadOnly(true);
    view.resize(500, 300);
    const QString text = QStringLiteral("Dear {@text|Name@},\nsee {@note|a note@} and {@KEY|x@}.");
    view.setPlainText(text);
    quillary::LiveForm form(&view);
    form.refresh();
    view.show();
    (void)view.grab();
    ASSERT_TRUE(form.isShown());
    EXPECT_FALSE(view.toPlainText().contains(QStringLiteral("{@")));

    view.selectAll();
    // Uses the real shortcut, so what is tested is the path a user's copy takes to the clipboard.
    QTest::keySequence(&view, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);

    // A selection from the middle of a word into a chip takes the whole token.
    QTextCursor cursor(view.document());
    // In the shown text "Dear " takes 0 to 4 and the chip starts at 5. The selection from 2 to 6
    // holds "ar " and the chip's first character.
    cursor.setPosition(2);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    EXPECT_EQ(form.selectedTemplateText(), QStringLiteral("ar {@text|Name@}"));

    // A new width measures the chips again and keeps the template.
    view.resize(200, 300);
    QCoreApplication::processEvents();
    (void)view.grab();
    EXPECT_TRUE(form.isShown());
    view.selectAll();
    EXPECT_EQ(form.selectedTemplateText(), text);

    // Puts the tokens back into the view; without it the document would keep chips in place of the
    // template.
    form.remove();
    EXPECT_EQ(view.toPlainText(), text);
    EXPECT_FALSE(form.isShown());
}

TEST(TagView, EveryChipIconIsDrawn)
{
    // The two icons of the key and cursor chips are added by hand; the loop adds those of the
    // registered kinds, skipping kinds without one.
    QStringList names = {QStringLiteral("keyboard"), QStringLiteral("character.cursor.ibeam")};
    for (const quillary::PlaceholderPrototype &prototype : quillary::placeholderPrototypes()) {
        if (const std::optional<QString> icon = prototype->iconName()) {
            names.append(*icon);
        }
    }
    for (const QString &name : names) {
        EXPECT_TRUE(platform::Icons::isDrawn(name)) << name.toStdString();
    }
}
