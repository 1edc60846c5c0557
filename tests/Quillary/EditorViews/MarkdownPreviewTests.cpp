/*
 * Loads Markdown into a real preview widget and checks what comes out: the blocks, formats and
 * tables of its QTextDocument, its scroll bars and the pixels it paints. A test sets the content
 * first, shows or grabs the widget where geometry or painting matters, and then finds its place by
 * searching the document for words of the sample text. Those words therefore double as lookup
 * keys, and changing a sample can send a lookup to another place.
 */
#include "Quillary/EditorViews/MarkdownPreview.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/Colors.h"

#include "tests/support/EventLoop.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QImage>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

using platform::Appearance;
using platform::ColorScheme;
using quillary::MarkdownPreview;

namespace {

class MarkdownPreviewTest : public ::testing::Test
{
protected:
    // The scheme is held by a shared object that outlives the test. Without this, a test that
    // stops at a failed ASSERT while in Dark would leave that scheme to the tests after it.
    void TearDown() override { Appearance::shared().setScheme(ColorScheme::Light); }

    // Takes the preview through layout and painting, so that scroll ranges and rectangles can be
    // read right after the call. The size is fixed because the scrolling checks need a page
    // smaller than longText(). The grabbed picture is dropped; it is taken only because grabbing
    // renders at once.
    void show(MarkdownPreview &preview)
    {
        preview.resize(400, 300);
        preview.show();
        (void)preview.grab();
        QCoreApplication::processEvents();
    }

    // Returns the first fragment, in document order, that contains the text. A fragment is a run
    // of one character format, so the words looked for must not cross a format change: "body
    // inline" would not be found in the first test. With no match the fragment is invalid and its
    // format is a default one.
    static QTextFragment fragmentWith(const QTextDocument *document, const QString &text)
    {
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().text().contains(text)) {
                    return it.fragment();
                }
            }
        }
        return {};
    }

    // Uses an index into the plain text as a cursor position, which works because toPlainText()
    // gives one character for each document position, cell and block ends included. Only the first
    // occurrence counts, and the result is null when it stands outside a table.
    static QTextTable *tableAround(QTextDocument *document, const QString &text)
    {
        QTextCursor cursor(document);
        cursor.setPosition(static_cast<int>(document->toPlainText().indexOf(text)));
        return cursor.currentTable();
    }

    // The blank line after each sentence makes it a paragraph of its own, so the text is too tall
    // for the shown preview as well as too wide when it does not wrap.
    static QString longText()
    {
        QString text;
        for (int i = 0; i < 80; ++i) {
            text += QStringLiteral("Paragraph %1 with a line that is long enough to go past the "
                                   "right edge of a narrow preview when it does not wrap.\n\n")
                        .arg(i);
        }
        return text;
    }
};

} // namespace

TEST_F(MarkdownPreviewTest, TextIsOnePointLargerThanTheSettingAndTheThemeKeepsItsProportions)
{
    // Two sizes, so that a fixed pixel size somewhere in the theme cannot pass for a proportion.
    for (const int fontSize : {13, 20}) {
        MarkdownPreview preview;
        preview.setContent(QStringLiteral("# Head\n\nbody `inline` **strong**\n"), fontSize, true);
        const QTextDocument *document = preview.document();
        EXPECT_EQ(document->defaultFont().pointSizeF(), fontSize + 1);
        // The default font was just found to be fontSize + 1 points, so the factor cancels below
        // and the expected value is the pixel size that font resolves to. At 96 dpi, for example,
        // 14 points come to 19 pixels, which makes the heading 38 and the inline code 16.
        const int text = MarkdownPreview::textPixelSize(fontSize);
        EXPECT_EQ(text,
                  qRound((fontSize + 1) * QFontInfo(document->defaultFont()).pixelSize()
                         / document->defaultFont().pointSizeF()));
        // Body text must carry no size of its own and take the document's default, or it would not
        // follow the setting.
        const QFont body = fragmentWith(document, QStringLiteral("body")).charFormat().font();
        EXPECT_FALSE(body.resolveMask() & QFont::SizeResolved);
        const QTextCharFormat head = fragmentWith(document, QStringLiteral("Head")).charFormat();
        EXPECT_NEAR(QFontInfo(head.font()).pixelSize(), 2 * text, 1);
        const QTextCharFormat code = fragmentWith(document, QStringLiteral("inline")).charFormat();
        EXPECT_NEAR(QFontInfo(code.font()).pixelSize(), qRound(0.85 * text), 1);
        // Either way of asking for a code font will do: the fixed pitch hint or an explicit list
        // of families.
        EXPECT_TRUE(code.font().fixedPitch() || !code.fontFamilies().toStringList().isEmpty());
        // 600 is Qt's DemiBold, one step lighter than the usual Bold of 700.
        EXPECT_EQ(fragmentWith(document, QStringLiteral("strong")).charFormat().fontWeight(), 600);
    }
}

TEST_F(MarkdownPreviewTest, WrapsOrScrollsSidewaysAndEveryNewTextOrWrapStartsTopLeft)
{
    MarkdownPreview preview;
    preview.setContent(longText(), 13, false);
    show(preview);
    EXPECT_EQ(preview.lineWrapMode(), QTextEdit::NoWrap);
    // Both ranges must be real before the scrolling below means anything. With a maximum of 0,
    // setValue() would be clamped to 0 and the checks for 0 would pass without a reset.
    ASSERT_GT(preview.horizontalScrollBar()->maximum(), 0);
    ASSERT_GT(preview.verticalScrollBar()->maximum(), 0);

    preview.horizontalScrollBar()->setValue(50);
    preview.verticalScrollBar()->setValue(200);
    // The added word makes this a different text while size and wrapping stay the same, so the
    // reset has to come from the text.
    preview.setContent(longText() + QStringLiteral("more"), 13, false);
    EXPECT_EQ(preview.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(preview.verticalScrollBar()->value(), 0);

    preview.horizontalScrollBar()->setValue(50);
    preview.verticalScrollBar()->setValue(200);
    // Here the text is the preview's own, handed back unchanged, so the wrap flag is the only
    // difference and has to be enough for a reset.
    preview.setContent(preview.markdownText(), 13, true);
    (void)preview.grab();
    EXPECT_EQ(preview.lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(preview.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(preview.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(preview.verticalScrollBar()->value(), 0);
    // Wrapped, even code keeps within the width.
    preview.setContent(QStringLiteral("```\n") + QString(400, QLatin1Char('x'))
                           + QStringLiteral("\n```\n"),
                       13, true);
    (void)preview.grab();
    // A run of 400 letters has no word boundary, so this holds only when lines may also break
    // inside a word. The extra pixel allows for rounding.
    EXPECT_LE(preview.document()->idealWidth(), preview.viewport()->width() + 1);

    preview.verticalScrollBar()->setValue(100);
    preview.hide();
    preview.show();
    EXPECT_EQ(preview.verticalScrollBar()->value(), 0);
}

// A quote is laid out as a table of one row, with the bar in the first column and the text in the
// second. The sample has two quoted paragraphs that must share that row, so one bar runs beside
// both.
TEST_F(MarkdownPreviewTest, QuotesUseTheirOwnColoursInDarkAndTheSecondaryColourInLight)
{
    struct Case
    {
        ColorScheme scheme;
        QColor bar;
        QColor text;
    };
    // Light is named outright because this is worked out before the loop has set any scheme.
    const QColor secondary
        = platform::Colors::named(platform::Colors::SecondaryLabel, ColorScheme::Light);
    const Case cases[] = {
        {ColorScheme::Dark, QColor(0x42, 0x44, 0x4E), QColor(0x92, 0x94, 0xA0)},
        {ColorScheme::Light, secondary, secondary},
    };
    for (const Case &c : cases) {
        // Set before the preview exists, so that its construction and its content both see the
        // scheme under test.
        Appearance::shared().setScheme(c.scheme);
        MarkdownPreview preview;
        preview.setContent(QStringLiteral("before\n\n> quoted words\n>\n> go on\n\nafter\n"), 13,
                           true);
        QTextTable *table = tableAround(preview.document(), QStringLiteral("quoted words"));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->rows(), 1);
        ASSERT_EQ(table->columns(), 2);
        EXPECT_EQ(MarkdownPreview::quoteBarColor(c.scheme), c.bar);
        // The bar is painted over the bar cell, as tall as the quote's text.
        ASSERT_EQ(preview.quoteBars().size(), 1u);
        EXPECT_EQ(preview.quoteBars().front(), table);
        // The bar's rectangle and the line heights below come from the layout, so the preview has
        // to be shown first.
        show(preview);
        const QRectF bar = preview.quoteBarRect(table);
        EXPECT_EQ(bar.width(), MarkdownPreview::quoteBarWidth(13));
        const QTextLine first
            = table->cellAt(0, 1).firstCursorPosition().block().layout()->lineAt(0);
        // Two paragraphs take at least two lines. A bar beside the first paragraph alone would be
        // too short; the 1 allows for rounding.
        EXPECT_GE(bar.height(), 2 * first.height() - 1);
        const QImage picture = preview.viewport()->grab().toImage();
        const QPoint middle = bar.center().toPoint();
        QColor expected = c.bar;
        // A translucent bar colour reaches the screen mixed with the page behind it, so the
        // expected pixel is mixed the same way. A channel of 0.2 at alpha 0.6 over a white page
        // gives 0.2 * 0.6 + 1 * 0.4 = 0.52. The dark bar is opaque and is compared as it is.
        if (expected.alpha() < 255) {
            const QColor base = preview.palette().color(QPalette::Base);
            const qreal a = expected.alphaF();
            expected = QColor::fromRgbF(expected.redF() * a + base.redF() * (1 - a),
                                        expected.greenF() * a + base.greenF() * (1 - a),
                                        expected.blueF() * a + base.blueF() * (1 - a));
        }
        const QColor painted = picture.pixelColor(middle);
        EXPECT_NEAR(painted.red(), expected.red(), 2);
        EXPECT_NEAR(painted.green(), expected.green(), 2);
        EXPECT_NEAR(painted.blue(), expected.blue(), 2);
        EXPECT_EQ(fragmentWith(preview.document(), QStringLiteral("quoted words"))
                      .charFormat()
                      .foreground()
                      .color(),
                  c.text);
        // The bar ends with the text: the quote's last paragraph leaves no space below.
        QTextCursor cursor = table->cellAt(0, 1).lastCursorPosition();
        EXPECT_EQ(cursor.blockFormat().bottomMargin(), 0);
        // No brush means the paragraph falls back to the default text colour, so the quote's
        // colour has not leaked past its end.
        EXPECT_EQ(fragmentWith(preview.document(), QStringLiteral("after"))
                      .charFormat()
                      .foreground()
                      .style(),
                  Qt::NoBrush);
    }
}

TEST_F(MarkdownPreviewTest, TablesTasksCodeAndStrikethroughAreDrawn)
{
    MarkdownPreview preview;
    preview.setContent(
        QStringLiteral("| a | b | c |\n|---|---|---|\n| 1 | 2 | 3 |\n\n"
                       "- [x] done\n- [ ] open\n\n~~gone~~\n\n```\ncode here\n```\n"),
        13, true);
    QTextDocument *document = preview.document();
    QTextTable *table = tableAround(document, QStringLiteral("2"));
    ASSERT_NE(table, nullptr);
    // The header and one data row; the dashes between them are syntax and make no row.
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 3);

    const QTextBlock done = document->findBlock(
        static_cast<int>(document->toPlainText().indexOf(QStringLiteral("done"))));
    // List items are neighbouring blocks, so the open task directly follows the done one.
    const QTextBlock open = done.next();
    EXPECT_EQ(done.blockFormat().marker(), QTextBlockFormat::MarkerType::Checked);
    EXPECT_EQ(open.blockFormat().marker(), QTextBlockFormat::MarkerType::Unchecked);
    // The brackets turn into the block's marker and must not stay behind in the text.
    EXPECT_EQ(open.text(), QStringLiteral("open"));
    ASSERT_NE(done.textList(), nullptr);

    EXPECT_TRUE(fragmentWith(document, QStringLiteral("gone")).charFormat().fontStrikeOut());
    // A code block is one padded cell, without an empty line after its last line.
    QTextTable *code = tableAround(document, QStringLiteral("code here"));
    ASSERT_NE(code, nullptr);
    // The first and the last block of the cell are both compared, because the newline before the
    // closing fence would show up as an empty last block.
    EXPECT_EQ(code->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("code here"));
    EXPECT_EQ(code->cellAt(0, 0).lastCursorPosition().block().text(), QStringLiteral("code here"));
}

TEST_F(MarkdownPreviewTest, RemoteImagesShowTheirAltTextAndScriptsDoNotRun)
{
    MarkdownPreview preview;
    int refusals = 0;
    // Counts over loading, layout and painting alike, as Qt may ask for an image only once it lays
    // the document out.
    QObject::connect(&preview, &MarkdownPreview::resourceRefused, [&refusals] { ++refusals; });
    // Covers an image in Markdown syntax, a raw script and a raw HTML image with a local path. The
    // .invalid domain is reserved and never resolves.
    preview.setContent(QStringLiteral("![the logo](https://example.invalid/logo.png)\n\n"
                                      "<script>document.write('RAN')</script>\n\n"
                                      "<img src=\"file:///etc/hostname\" alt=\"local\">\n"),
                       13, true);
    show(preview);
    const QString text = preview.toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("the logo"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("local"))) << text.toStdString();
    // Also fails if the script's source is shown as text, since that contains the same word.
    EXPECT_FALSE(text.contains(QStringLiteral("RAN"))) << text.toStdString();
    EXPECT_EQ(refusals, 0);
}

TEST_F(MarkdownPreviewTest, AnEmptyTextIsAnEmptyPaddedPage)
{
    MarkdownPreview preview;
    preview.setContent(QString(), 13, true);
    show(preview);
    EXPECT_TRUE(preview.toPlainText().isEmpty());
    // The margin has to be there even when there is no content to render.
    EXPECT_EQ(preview.document()->documentMargin(), 10);
}
