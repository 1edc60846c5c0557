/*
 * Drives the code editing view through its public calls and its inner text widget, then looks at
 * the document, the stored text, the accessory strip and rendered pixels. The language decides the
 * mode: "richText" keeps formatting and is stored in encoded form, while other languages hold bare
 * characters with highlighting and token pills. Most tests set text and language first, act on the
 * view, and read the result through text(), decoding it when it is rich. Analytics, the log
 * writer, the logger configuration and the clipboard are process-wide, so tests that replace the
 * first three put something back afterwards.
 */
#include "Quillary/EditorViews/CodeTextView.h"

#include "Platform/Analytics/RecordingAnalytics.h"
#include "Platform/Highlighter/SyntaxHighlighter.h"
#include "Platform/Log/SystemLog.h"
#include "Platform/RichText/Base64.h"
#include "Platform/RichText/TextDocumentConversion.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/RichTextEncoding.h"

#include <QBuffer>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace quillary;

namespace {

const QString richText = QStringLiteral("richText");

// Equal size and colour give equal bytes, which lets a later test compare a stored attachment with
// a freshly made PNG.
QByteArray pngOf(QSize size, QColor color = Qt::red)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The attachment is appended as one character of its own after the given text, so the image
// becomes a separate fragment in the document.
platform::AttributedString withImage(const QString &before, QSize size)
{
    platform::AttributedString text(before);
    platform::TextAttachment image;
    image.contents = pngOf(size);
    image.fileType = platform::TextAttachment::pngType;
    text.append(platform::AttributedString::fromAttachment(image));
    return text;
}

// Child objects are listed in the order they were added, so the result also shows the button
// order. Children that are not tool buttons, such as a layout, are skipped.
QStringList buttonNames(const CodeTextView &view)
{
    QStringList names;
    const QWidget *strip = view.accessoryToolbar();
    for (QObject *child : strip->children()) {
        if (auto *button = qobject_cast<QToolButton *>(child)) {
            names.append(button->objectName());
        }
    }
    return names;
}

// A syntax highlighter puts its colours in each block's layout, not in the character formats of
// the document. Looking at the layouts therefore tells highlighting apart from formatting that
// belongs to the text.
bool hasHighlightFormats(const CodeTextView &view)
{
    const QTextDocument *document = view.textView()->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (!block.layout()->formats().isEmpty()) {
            return true;
        }
    }
    return false;
}

TEST(CodeTextViewTest, StartsWithoutALanguageEditableAndPlain)
{
    CodeTextView view(13);
    EXPECT_EQ(view.language(), std::nullopt);
    EXPECT_FALSE(view.isRichTextMode());
    EXPECT_FALSE(view.textView()->isReadOnly());
    EXPECT_EQ(view.font().pointSizeF(), 13);
    // An empty view reads as an empty string, not as nullopt; nullopt is what rich text that
    // cannot be stored gives.
    EXPECT_EQ(view.text(), QString());
    EXPECT_FALSE(view.isScrollingEnabled());
}

TEST(CodeTextViewTest, SettingTheSameLanguageChangesNothing)
{
    CodeTextView view(13);
    view.setText(QStringLiteral("let a = 1"), QStringLiteral("swift"));
    // The spy is created after the first setText, so it counts only what the repeated setLanguage
    // does.
    QSignalSpy changes(view.textView()->document(), &QTextDocument::contentsChange);
    view.setLanguage(QStringLiteral("swift"));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(hasHighlightFormats(view));
}

TEST(CodeTextViewTest, SetTextWithTheCurrentTextAndLanguageDoesNothingNotEvenTheToolbar)
{
    CodeTextView view(13);
    view.setText(QStringLiteral("x"), QStringLiteral("python"));
    // The button's address serves as the mark of the strip: a rebuilt strip would hold a new
    // button, and the comparison at the end would fail.
    QToolButton *button = view.accessoryToolbar()->findChild<QToolButton *>(
        QStringLiteral("insertPlaceholderButton"));
    ASSERT_TRUE(button);
    QSignalSpy changes(view.textView()->document(), &QTextDocument::contentsChange);
    view.setText(QStringLiteral("x"), QStringLiteral("python"));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(view.accessoryToolbar()->findChild<QToolButton *>(
                  QStringLiteral("insertPlaceholderButton")),
              button);
}

TEST(CodeTextViewTest, TheFirstLanguageNeverConverts)
{
    CodeTextView view(13);
    view.setText(QStringLiteral("<p><b>bold</b></p>"));
    // There is no earlier language to convert from, so the markup is taken as the characters
    // themselves. In the next test the same switch starts from "html" and does parse the tags.
    view.setLanguage(richText);
    EXPECT_EQ(view.textView()->toPlainText(), QStringLiteral("<p><b>bold</b></p>"));
}

TEST(CodeTextViewTest, HtmlBecomesRichTextAndComesBackWithItsImagesInline)
{
    CodeTextView view(13);
    const QString html = QStringLiteral("<p><b>Hello</b> <i>world</i></p>");
    view.setText(html, QStringLiteral("html"));
    view.setLanguage(richText);
    EXPECT_EQ(view.textView()->toPlainText(), QStringLiteral("Hello world"));
    const std::optional<QString> rtf = view.text();
    ASSERT_TRUE(rtf);
    // Without images the stored form is the RTF source itself, readable as text.
    EXPECT_TRUE(rtf->startsWith(QLatin1String("{\\rtf"))) << rtf->toStdString();
    const auto decoded = decodeRichText(*rtf);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->attributes(0).bold);
    // Index 6 is the "w" of "world", the first character after "Hello" and the space.
    EXPECT_TRUE(decoded->attributes(6).italic);

    // With an image the stored form is base64 RTFD, and HTML gets the image as a data URL.
    const QString withPicture = QStringLiteral("<p>pic<img src=\"data:image/png;base64,%1\"></p>")
                                    .arg(platform::Base64::encode(pngOf(QSize(8, 8))));
    CodeTextView other(13);
    other.setText(withPicture, QStringLiteral("html"));
    other.setLanguage(richText);
    const std::optional<QString> stored = other.text();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(platform::Base64::decode(stored->toUtf8()).has_value());
    other.setLanguage(QStringLiteral("html"));
    EXPECT_TRUE(other.text()->contains(QLatin1String("data:image/png;base64,")));
}

TEST(CodeTextViewTest, OtherSwitchesKeepOnlyTheCharacters)
{
    CodeTextView view(13);
    view.setText(QStringLiteral("plain words"), QStringLiteral("plaintext"));
    view.setLanguage(richText);
    EXPECT_EQ(view.textView()->toPlainText(), QStringLiteral("plain words"));
    const auto rtf = view.text();
    ASSERT_TRUE(rtf);
    const auto decoded = decodeRichText(*rtf);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->string(), QStringLiteral("plain words"));
    // Text coming from code gets an explicit black, so the colour is part of what is stored.
    EXPECT_EQ(decoded->attributes(0).foregroundColor, QColor(Qt::black));

    // Rich text to code: formatting goes, the characters stay.
    view.textView()->selectAll();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    view.textView()->mergeCurrentCharFormat(bold);
    view.setLanguage(QStringLiteral("swift"));
    EXPECT_EQ(view.text(), QStringLiteral("plain words"));
    // Comparing the characters alone would miss leftover bold, so the format of the first fragment
    // is read from the document.
    EXPECT_EQ(view.textView()->document()->begin().begin().fragment().charFormat().fontWeight(),
              QFont::Normal);
}

TEST(CodeTextViewTest, RichTextThatCannotBeStoredReadsAsNoneAndKeepsItsCharacters)
{
    // A container holds at most 4096 files with the text, so this many images cannot be stored:
    // a real failure of the writer. Each image differs, since equal ones share one file.
    platform::AttributedString text(QStringLiteral("many"));
    platform::TextAttachment image;
    image.fileType = platform::TextAttachment::pngType;
    for (int i = 0; i < 4096; ++i) {
        // Red takes i % 256 and green i / 256, so the 4096 values of i give 4096 different
        // colours; i = 257 gives (1, 1, 7).
        image.contents = pngOf(QSize(1, 1), QColor(i % 256, i / 256, 7));
        text.append(platform::AttributedString::fromAttachment(image));
    }
    CodeTextView view(13);
    view.setLanguage(richText);
    // The text is written straight into the document because it has no encoded form that could be
    // passed to setText.
    platform::TextDocumentConversion::write(text, *view.textView()->document());
    EXPECT_EQ(view.text(), std::nullopt);

    QStringList logged;
    // The writer captures a local list by reference, so the previous writer must be back in place
    // before the test ends.
    const auto previous = platform::SystemLog::setWriter(
        [&](const platform::SystemLog::Entry &entry) { logged.append(entry.message); });
    view.setLanguage(QStringLiteral("html"));
    platform::SystemLog::setWriter(previous);
    EXPECT_TRUE(view.text()->startsWith(QLatin1String("many")));
    // Four letters of "many" plus one character for each image: an image that cannot be carried
    // over still keeps its place in the text.
    EXPECT_EQ(view.text()->size(), 4 + 4096);
    EXPECT_FALSE(logged.filter(QStringLiteral("characters are kept")).isEmpty());
}

// Describes one insertion: the text, the selection, the token to insert, and the text and caret
// expected afterwards. Positions count UTF-16 units, as text cursors do.
struct InsertCase
{
    const char *name;
    QString before;
    int selectionStart;
    int selectionEnd;
    QString token;
    QString after;
    int caret;
};

class InsertPlaceholderTest : public ::testing::TestWithParam<InsertCase>
{ };

// The token is split at its first marker and the selected text goes between the halves. The caret
// lands after the selected text and before the second half, or after the whole token when it has
// no marker.
TEST_P(InsertPlaceholderTest, WrapsTheSelectionAtTheMarkerInOneUndoStep)
{
    const InsertCase &c = GetParam();
    CodeTextView view(13);
    view.setText(c.before, QStringLiteral("plaintext"));
    QTextCursor cursor(view.textView()->document());
    cursor.setPosition(c.selectionStart);
    // Moving with KeepAnchor leaves the anchor at the start, so the caret sits at the end of the
    // selection.
    cursor.setPosition(c.selectionEnd, QTextCursor::KeepAnchor);
    view.textView()->setTextCursor(cursor);
    view.insertPlaceholderText(c.token);
    EXPECT_EQ(view.text(), c.after);
    EXPECT_EQ(view.textView()->textCursor().position(), c.caret);
    EXPECT_FALSE(view.textView()->textCursor().hasSelection());
    // One undo has to restore the old text, so removing the selection and inserting the token must
    // form a single edit step.
    view.textView()->undo();
    EXPECT_EQ(view.text(), c.before);
}

// A character from Unicode's private use area, so it does not clash with ordinary text. It is
// removed only where the token is split; a second one stays in the result.
const QString marker(QChar(0xE000));

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertPlaceholderTest,
    ::testing::Values(InsertCase {"WrapsTheSelection", "x abc y", 2, 5, "[" + marker + "]",
                                  "x [abc] y", 6},
                      InsertCase {"EmptySelectionLandsBetween", "ab", 1, 1,
                                  "{@if@}" + marker + "{@endif@}", "a{@if@}{@endif@}b", 7},
                      InsertCase {"SplitsAtTheFirstMarkerOnly", "abc", 0, 3,
                                  "<" + marker + "|" + marker + ">", "<abc|" + marker + ">", 4},
                      InsertCase {"NoMarkerReplacesTheSelection", "x abc y", 2, 5, "{@clipboard@}",
                                  "x {@clipboard@} y", 15},
                      // Offsets are UTF-16 units: the emoji is two.
                      InsertCase {"CountsUtf16", "😀abc", 2, 5, "😀" + marker + "!", "😀😀abc!", 7}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CodeTextViewTest, TheStripHasThePlaceholderButtonAndInRichTextTheFormattingOnes)
{
    CodeTextView view(13);
    view.setText(QStringLiteral("x"), QStringLiteral("swift"));
    EXPECT_EQ(buttonNames(view), QStringList {QStringLiteral("insertPlaceholderButton")});
    // The text is unchanged but the language is not, so setText must not return early, and the
    // strip is rebuilt with the formatting buttons.
    view.setText(QStringLiteral("x"), richText);
    EXPECT_EQ(buttonNames(view),
              (QStringList {QStringLiteral("insertPlaceholderButton"), QStringLiteral("boldButton"),
                            QStringLiteral("italicButton"), QStringLiteral("smallerButton"),
                            QStringLiteral("largerButton")}));
    for (QToolButton *button : view.accessoryToolbar()->findChildren<QToolButton *>()) {
        // A button that took the focus would take it from the text, and the strip hides as soon as
        // the text loses it.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(button->icon().isNull());
    }
}

TEST(CodeTextViewTest, TheStripShowsWhileTheTextHasFocus)
{
    CodeTextView view(13);
    view.show();
    EXPECT_FALSE(view.accessoryToolbar()->isVisible());
    // The focus events are sent directly to the widget, so the result does not depend on the
    // window system making the window active.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(view.textView(), &in);
    EXPECT_TRUE(view.accessoryToolbar()->isVisible());
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(view.textView(), &out);
    EXPECT_FALSE(view.accessoryToolbar()->isVisible());
}

TEST(CodeTextViewTest, ThePlaceholderButtonLogsAndAsksTheOwner)
{
    auto analytics = std::make_shared<platform::RecordingAnalytics>();
    platform::Analytics::setShared(analytics);
    CodeTextView view(13);
    int asked = 0;
    view.setOnInsertPlaceholder([&] { ++asked; });
    view.accessoryToolbar()
        ->findChild<QToolButton *>(QStringLiteral("insertPlaceholderButton"))
        ->click();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(analytics->events().size(), 1u);
    EXPECT_EQ(analytics->events()[0].name, QStringLiteral("InsertPlaceholderFromKeyboard"));

    // The share entry asks the owner but logs nothing.
    const AppLogger::Variant variant = AppLogger::variant();
    // configure sets variant and subsystem together, so both are read first and passed back
    // afterwards; otherwise later tests would run as the share entry.
    const QString subsystem = AppLogger::subsystem();
    AppLogger::configure(AppLogger::Variant::shareEntry, subsystem);
    view.insertPlaceholder();
    AppLogger::configure(variant, subsystem);
    platform::Analytics::setShared(nullptr);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(analytics->events().size(), 1u);
}

TEST(CodeTextViewTest, BoldItalicAndSizeChangeTheSelection)
{
    CodeTextView view(13);
    view.setText(QStringLiteral("abcd"), richText);
    QTextCursor cursor(view.textView()->document());
    // Selects "bc". The letters on either side show whether a change leaks out of the selection.
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    view.textView()->setTextCursor(cursor);
    // Two clicks on the larger button raise the size from the view's 13 points to 15, one point a
    // click.
    for (const char *name : {"boldButton", "italicButton", "largerButton", "largerButton"}) {
        view.accessoryToolbar()->findChild<QToolButton *>(QString::fromLatin1(name))->click();
    }
    const auto stored = decodeRichText(*view.text());
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->attributes(0).bold);
    EXPECT_TRUE(stored->attributes(1).bold);
    EXPECT_TRUE(stored->attributes(2).italic);
    EXPECT_EQ(stored->attributes(1).fontSize, 15);
    // The rest keeps the reader's default size.
    EXPECT_EQ(stored->attributes(3).fontSize, std::nullopt);
}

TEST(CodeTextViewTest, HighlightingFollowsTheGate)
{
    CodeTextView view(13);
    view.setText(QStringLiteral("let x = 1 // {@text|A@}"), QStringLiteral("swift"));
    EXPECT_TRUE(view.shouldHighlightAt(0, 1));
    EXPECT_TRUE(hasHighlightFormats(view));
    view.setHighlightEnabled(false);
    // Formats already in the layouts stay until the next pass, so a pass is forced here to have
    // the gate asked again.
    view.codeStorage()->rehighlight();
    EXPECT_FALSE(hasHighlightFormats(view));
    view.setHighlightEnabled(true);
    view.setLanguage(richText);
    EXPECT_FALSE(view.shouldHighlightAt(0, 1));
    EXPECT_FALSE(hasHighlightFormats(view));
    // The token pills are switched off along with the highlighting once the view is in rich text
    // mode.
    EXPECT_FALSE(view.layoutManager().isEnabled());
}

TEST(CodeTextViewTest, LinesAreSpacedByFourAndTheViewGrowsWithItsText)
{
    CodeTextView view(13);
    view.resize(300, 100);
    view.show();
    view.setText(QStringLiteral("one"), QStringLiteral("plaintext"));
    const int oneLine = view.textView()->height();
    view.setText(QStringLiteral("one\ntwo\nthree"), QStringLiteral("plaintext"));
    // Scrolling is off by default, so the text widget itself has to grow: three lines must take
    // more than twice the height of one.
    EXPECT_GT(view.textView()->height(), oneLine * 2);
    for (QTextBlock block = view.textView()->document()->begin(); block.isValid();
         block = block.next()) {
        EXPECT_EQ(block.blockFormat().lineHeight(), 4);
        // With this height type the 4 is extra distance added between lines, not the height of a
        // line.
        EXPECT_EQ(block.blockFormat().lineHeightType(), QTextBlockFormat::LineDistanceHeight);
    }
}

TEST(CodeTextViewTest, CharactersComeBackAsTyped)
{
    CodeTextView view(13);
    // QTextEdit::toPlainText would turn the no-break space into a plain space and the line
    // separator into a newline. The view's own text() has to return both unchanged.
    const QString text = QStringLiteral("a\u00A0b\u2028c\n\nd");
    view.setText(text, QStringLiteral("plaintext"));
    EXPECT_EQ(view.text(), text);
    EXPECT_FALSE(view.textView()->acceptRichText());
    view.setText(QString(), richText);
    EXPECT_TRUE(view.textView()->acceptRichText());
}

TEST(CodeTextViewTest, WideImagesAreFittedToTheWidth)
{
    // Width 2000 shrinks to 400, a factor of 0.2, so the height goes from 1000 to 200. An image
    // that already fits is not enlarged.
    EXPECT_EQ(CodeTextView::fittedSize(QSizeF(2000, 1000), 400), QSizeF(400, 200));
    EXPECT_EQ(CodeTextView::fittedSize(QSizeF(300, 100), 400), QSizeF(300, 100));

    // No key window here: the screen's width is the reference.
    const qreal width = QGuiApplication::primaryScreen()->geometry().width();
    CodeTextView view(13);
    // The image is twice the screen width and 100 high, so it is shown at half scale, 50 high.
    view.setText(*encodeRichText(withImage(QStringLiteral("x"), QSize(int(width) * 2, 100))),
                 richText);
    QTextFragment image;
    // The "x" and the image are separate fragments of the first block, so the loop looks for the
    // one with an image format.
    for (auto it = view.textView()->document()->begin().begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat()) {
            image = it.fragment();
        }
    }
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.charFormat().toImageFormat().width(), width);
    EXPECT_EQ(image.charFormat().toImageFormat().height(), 50);
    // The bytes stay as they were.
    const auto back = decodeRichText(*view.text());
    ASSERT_EQ(back->attachments().size(), 1u);
    // Fitting may change only the size in the image format. Scaling the picture itself would lose
    // quality each time the text is stored and loaded.
    EXPECT_EQ(back->attachments()[0].attachment.contents, pngOf(QSize(int(width) * 2, 100)));
}

} // namespace

namespace {

// Counts pixels whose red, green and blue differences add up to less than 24. Against black, (10,
// 7, 6) adds up to 23 and counts, while (8, 8, 8) reaches 24 and does not, so faint edge pixels
// are left out.
int pixelsNear(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green())
                    + std::abs(pixel.blue() - color.blue())
                < 24) {
                ++count;
            }
        }
    }
    return count;
}

QImage shotOf(CodeTextView &view)
{
    view.resize(320, 90);
    // The caret would count as dark pixels.
    view.textView()->setCursorWidth(0);
    view.show();
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    return view.grab().toImage();
}

TEST(CodeTextViewPixelsTest, RealUnderlinesDrawInRichTextWherePillsAreOff)
{
    // Underlined spaces: the only dark pixels can come from the underline.
    platform::TextAttributes underlined;
    underlined.underline = true;
    platform::TextAttributes plain;
    // The run without an underline is the control: zero dark pixels there proves that spaces draw
    // nothing else that could pass for an underline.
    for (const bool underline : {true, false}) {
        CodeTextView view(13);
        view.setText(*encodeRichText(platform::AttributedString(QStringLiteral("            "),
                                                                underline ? underlined : plain)),
                     QStringLiteral("richText"));
        ASSERT_FALSE(view.layoutManager().isEnabled());
        const int dark = pixelsNear(shotOf(view), Qt::black);
        if (underline) {
            EXPECT_GT(dark, 40);
        } else {
            EXPECT_EQ(dark, 0);
        }
    }
}

TEST(CodeTextViewPixelsTest, PillsComeFromTokensAndOnlyWhenEnabled)
{
    // The colour is read from the same named asset instead of being written out, so a changed
    // palette does not break the count.
    const QColor pill = ColorAsset(QStringLiteral("CodeEditorHighlight")).color();
    CodeTextView view(13);
    view.setText(QStringLiteral("{@text|A token@}"), QStringLiteral("plaintext"));
    EXPECT_GT(pixelsNear(shotOf(view), pill), 500);

    // The text stays as it is, so the pills must vanish through the switch alone.
    view.layoutManager().setEnabled(false);
    EXPECT_EQ(pixelsNear(shotOf(view), pill), 0);

    CodeTextView noToken(13);
    // The delimiters are there but no known token is between them, so no pill may be drawn.
    noToken.setText(QStringLiteral("{@nothing here@}"), QStringLiteral("plaintext"));
    EXPECT_EQ(pixelsNear(shotOf(noToken), pill), 0);
}

} // namespace

namespace {

TEST(CodeTextViewPasteTest, CodePastesPlainCharactersAndRichTextKeepsFormatting)
{
    // Offers the same word as HTML and as plain text, so the view's mode decides which one is
    // taken. The clipboard takes ownership of the data object. Both views start empty, so the
    // first fragment is the pasted text.
    const auto pasteBold = [](CodeTextView &view) {
        auto *data = new QMimeData;
        data->setHtml(QStringLiteral("<b>bold</b>"));
        data->setText(QStringLiteral("bold"));
        QGuiApplication::clipboard()->setMimeData(data);
        view.textView()->paste();
        return view.textView()->document()->begin().begin().fragment().charFormat().fontWeight();
    };
    CodeTextView code(13);
    code.setText(QString(), QStringLiteral("swift"));
    EXPECT_EQ(pasteBold(code), QFont::Normal);
    EXPECT_EQ(code.text(), QStringLiteral("bold"));

    CodeTextView rich(13);
    rich.setText(QString(), QStringLiteral("richText"));
    EXPECT_EQ(pasteBold(rich), QFont::Bold);
}

} // namespace
