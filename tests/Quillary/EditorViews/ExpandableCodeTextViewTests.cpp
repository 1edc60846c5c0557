/*
 * Exercises an editor that opens a larger copy of itself over a container and takes the copy's
 * text back when it collapses. Tests build a Screen, call expand, act on the copy or on the cell's
 * editor, then call collapseDidTap and let the animation settle before checking the end state.
 * While the copy is open, text and setText on the cell's editor work on the copy, and the cell's
 * own document is written at the collapse. Further tests interrupt the animations, delete widgets
 * midway, use rich text that cannot be encoded, and move the keyboard.
 */
#include "Quillary/EditorViews/ExpandableCodeTextView.h"

#include "Platform/Log/SystemLog.h"
#include "Platform/RichText/TextDocumentConversion.h"
#include "Quillary/EditorViews/SymbolButton.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/RichTextEncoding.h"
#include "tests/Quillary/EditorViews/RichTextImages.h"
#include "tests/support/EventLoop.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace quillary;
using testsupport::pngOf;
using testsupport::unstorableRichText;

namespace {

// The language value that puts an editor into rich text mode.
const QString richText = QStringLiteral("richText");
// Left, top, right, bottom. An open copy differs from these only on the right until the keyboard
// shows, so that side tells the two sets apart.
const QMargins cellInsets(12, 4, 4, 4);

// Runs the event loop for the length of the animation plus 150 ms of slack, so that the steps due
// at its end are done as well.
void settleAnimation()
{
    testsupport::spinFor(ExpandableCodeTextView::animationDuration + 150);
}

// A screen with the editor in a cell-like place below its top, as the add/edit form has it.
struct Screen
{
    Screen()
        : screen(std::make_unique<QWidget>())
    {
        screen->resize(600, 800);
        auto *layout = new QVBoxLayout(screen.get());
        // The margins here and in the cell keep the editor away from the screen's origin, so the
        // copy's first frame differs from its final one.
        layout->setContentsMargins(16, 120, 16, 0);
        cell = new QWidget(screen.get());
        auto *cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 30, 0, 0);
        editor = new ExpandableCodeTextView(13, cell);
        // The colour, insets and scrolling set here are what the first test expects to find again
        // on the copy.
        editor->setHasCellColor(true);
        editor->setContentInsets(cellInsets);
        editor->setScrollingEnabled(true);
        editor->setFixedHeight(280);
        cellLayout->addWidget(editor);
        layout->addWidget(cell);
        layout->addStretch();
        screen->show();
        // A widget reports the focus only in an active window, and the tests check hasFocus, so
        // activation is awaited here. EXPECT is used because gtest's ASSERT macros cannot stand in
        // a constructor.
        QApplication::setActiveWindow(screen.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }

    // Searches the whole screen by object name, so it also finds a copy the editor no longer
    // knows. One handed to deleteLater counts until its deletion is processed.
    QList<CodeTextView *> copies() const
    {
        return screen->findChildren<CodeTextView *>(QStringLiteral("expandedTextView"));
    }

    // Gives the editor's frame in the coordinates a copy uses, since the copy is a child of the
    // screen.
    QRect editorRectInScreen() const
    {
        return QRect(editor->mapTo(screen.get(), QPoint(0, 0)), editor->size());
    }

    // A test can reset this early. The two pointers below are owned by their Qt parents and dangle
    // once those are gone, unless the test sets them to null.
    std::unique_ptr<QWidget> screen;
    QWidget *cell = nullptr;
    ExpandableCodeTextView *editor = nullptr;
};

// Takes over the log's writer while action runs and then puts the previous one back. The temporary
// writer refers to the local list, so it must not stay installed after the return.
QStringList capturedLog(const std::function<void()> &action)
{
    QStringList logged;
    const auto previous = platform::SystemLog::setWriter(
        [&](const platform::SystemLog::Entry &entry) { logged.append(entry.message); });
    action();
    platform::SystemLog::setWriter(previous);
    return logged;
}

TEST(ExpandableCodeTextViewTest, OpenCopyTakesReadsInsertsAndEditsThenWritesBackAtCollapse)
{
    Screen s;
    s.editor->setText(QStringLiteral("let a = {@text|Name@}"), QStringLiteral("swift"));
    int placeholderRuns = 0;
    s.editor->setOnInsertPlaceholder([&] { ++placeholderRuns; });
    EXPECT_FALSE(s.editor->isExpanded());
    EXPECT_EQ(s.editor->expandedTextView(), nullptr);

    s.editor->expand(s.screen.get());
    ASSERT_TRUE(s.editor->isExpanded());
    CodeTextView *copy = s.editor->expandedTextView();
    ASSERT_NE(copy, nullptr);
    // The copy is a plain CodeTextView and has no expanding of its own.
    EXPECT_FALSE(qobject_cast<ExpandableCodeTextView *>(copy));
    EXPECT_EQ(copy->parentWidget(), s.screen.get());
    // It starts over the cell's editor, in its language, insets and colour, with room on the
    // right for the collapse button.
    EXPECT_EQ(copy->geometry(), s.editorRectInScreen());
    EXPECT_EQ(copy->language(), QStringLiteral("swift"));
    EXPECT_EQ(copy->text(), QStringLiteral("let a = {@text|Name@}"));
    EXPECT_EQ(copy->contentInsets(), QMargins(12, 4, ExpandableCodeTextView::copyRightInset, 4));
    EXPECT_TRUE(copy->hasCellColor());
    EXPECT_TRUE(copy->isScrollingEnabled());
    EXPECT_EQ(copy->font().pointSizeF(), s.editor->fontSize());
    auto *button = copy->findChild<SymbolButton *>(QStringLiteral("collapseButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->symbolName(), QStringLiteral("rectangle.arrowtriangle.2.inward"));
    EXPECT_EQ(button->contentInsets(), QMargins(12, 26, 12, 6));

    settleAnimation();
    EXPECT_EQ(copy->geometry(), QRect(QPoint(0, 0), s.screen->size()));
    // QRect's right edge is inclusive, so a button flush with the right side ends at width - 1.
    EXPECT_EQ(button->geometry().topRight(), QPoint(copy->width() - 1, 0));
    EXPECT_TRUE(copy->textView()->hasFocus());

    // Edits in the copy reach whoever listens to the cell's editor, and reads give the copy's text.
    QSignalSpy changes(s.editor->textView(), &QTextEdit::textChanged);
    copy->textView()->moveCursor(QTextCursor::End);
    copy->textView()->insertPlainText(QStringLiteral(";"));
    // A single edit may emit textChanged more than once, for instance through formatting, so only
    // a lower bound is checked.
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(s.editor->text(), QStringLiteral("let a = {@text|Name@};"));
    s.editor->insertPlaceholderText(QStringLiteral("{@cursor@}"));
    EXPECT_EQ(copy->text(), QStringLiteral("let a = {@text|Name@};{@cursor@}"));
    // textView() reaches the cell's own document past the redirection in text(); it keeps the text
    // from before the opening until the collapse.
    EXPECT_EQ(s.editor->textView()->toPlainText(), QStringLiteral("let a = {@text|Name@}"));

    // The action given now reaches the copy as well.
    copy->insertPlaceholder();
    EXPECT_EQ(placeholderRuns, 1);
    int laterRuns = 0;
    // Replacing the action while the copy is open has to replace it there too, so the first
    // counter stays at 1.
    s.editor->setOnInsertPlaceholder([&] { ++laterRuns; });
    copy->insertPlaceholder();
    EXPECT_EQ(laterRuns, 1);
    EXPECT_EQ(placeholderRuns, 1);

    // Collapse: at once collapsed and written back, the copy shrinks with the cell's insets.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(s.editor->isExpanded());
    EXPECT_EQ(s.editor->textView()->toPlainText(),
              QStringLiteral("let a = {@text|Name@};{@cursor@}"));
    // The copy stays reachable until it has finished shrinking, although isExpanded is already
    // false. A pointer that is not null therefore does not mean that the editor is open.
    ASSERT_EQ(s.editor->expandedTextView(), copy);
    EXPECT_EQ(copy->contentInsets(), cellInsets);
    settleAnimation();
    EXPECT_EQ(s.editor->expandedTextView(), nullptr);
    EXPECT_TRUE(s.copies().isEmpty());
    EXPECT_TRUE(s.editor->textView()->hasFocus());
    EXPECT_EQ(s.editor->text(), QStringLiteral("let a = {@text|Name@};{@cursor@}"));
    EXPECT_EQ(s.editor->contentInsets(), cellInsets);
}

TEST(ExpandableCodeTextViewTest, TextSetWhileOpenIsWhatTheCollapseKeeps)
{
    Screen s;
    s.editor->setText(QStringLiteral("old"), QStringLiteral("python"));
    s.editor->expand(s.screen.get());
    s.editor->setText(QStringLiteral("written while open"));
    EXPECT_EQ(s.editor->text(), QStringLiteral("written while open"));
    // The form of setText that also takes a language has to reach the open copy just like the one
    // without.
    s.editor->setText(QStringLiteral("and loaded while open"), QStringLiteral("python"));
    EXPECT_EQ(s.editor->expandedTextView()->text(), QStringLiteral("and loaded while open"));

    s.editor->collapseDidTap();
    settleAnimation();
    EXPECT_EQ(s.editor->text(), QStringLiteral("and loaded while open"));
}

TEST(ExpandableCodeTextViewTest, FormatChangedWhileOpenComesBackInTheNewFormat)
{
    Screen s;
    s.editor->setText(QStringLiteral("<p>Dear <b>reader</b></p>"), QStringLiteral("html"));
    s.editor->expand(s.screen.get());
    // The text is HTML source up to here. The decoded result is "Dear reader" without tags, so the
    // switch must convert the markup and not carry it over as characters.
    s.editor->setLanguage(richText);
    ASSERT_NE(s.editor->expandedTextView(), nullptr);
    EXPECT_TRUE(s.editor->expandedTextView()->isRichTextMode());
    s.editor->collapseDidTap();
    settleAnimation();
    ASSERT_TRUE(s.editor->isRichTextMode());
    const std::optional<QString> stored = s.editor->text();
    ASSERT_TRUE(stored);
    const std::optional<platform::AttributedString> back = decodeRichText(*stored);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->string(), QStringLiteral("Dear reader"));
}

TEST(ExpandableCodeTextViewTest, RichTextWithAnImageComesBackInItsStoredForm)
{
    platform::AttributedString text(QStringLiteral("Logo: "));
    platform::TextAttachment image;
    image.contents = pngOf(QSize(40, 20), Qt::blue);
    image.fileType = platform::TextAttachment::pngType;
    text.append(platform::AttributedString::fromAttachment(image));
    text.append(platform::AttributedString(QStringLiteral(" end")));
    const std::optional<QString> stored = encodeRichText(text);
    ASSERT_TRUE(stored);

    Screen s;
    s.editor->setText(*stored, richText);
    // The stored form the view gives (its fonts written out) is what goes into the copy.
    const std::optional<QString> before = s.editor->text();
    ASSERT_TRUE(before);

    s.editor->expand(s.screen.get());
    ASSERT_NE(s.editor->expandedTextView(), nullptr);
    EXPECT_TRUE(s.editor->expandedTextView()->isRichTextMode());
    // Compared with the text read before opening, not with the string first set, because the view
    // writes its fonts into the stored form.
    EXPECT_EQ(s.editor->text(), before);
    s.editor->collapseDidTap();
    settleAnimation();
    EXPECT_EQ(s.editor->text(), before);
    const std::optional<platform::AttributedString> back = decodeRichText(*s.editor->text());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->string().size(), text.string().size());
    ASSERT_EQ(back->attachments().size(), 1u);
    // Compares the bytes, so a picture that was encoded anew on the way would fail even if it
    // looked the same.
    EXPECT_EQ(back->attachments().front().attachment.contents, image.contents);
}

TEST(ExpandableCodeTextViewTest, RichTextThatCannotBeStoredIsNeitherOpenedNorLostAtCollapse)
{
    {
        // Opening would start the copy without the template.
        Screen s;
        s.editor->setText(QString(), richText);
        // Written straight into the document, since setText takes the stored form and this text
        // has none.
        platform::TextDocumentConversion::write(unstorableRichText(),
                                                *s.editor->textView()->document());
        const QStringList logged = capturedLog([&] { s.editor->expand(s.screen.get()); });
        EXPECT_FALSE(s.editor->isExpanded());
        EXPECT_TRUE(s.copies().isEmpty());
        EXPECT_FALSE(logged.filter(QStringLiteral("not opened")).isEmpty());
    }
    {
        // The copy's document comes over as it is, not as an empty text.
        Screen s;
        s.editor->setText(QStringLiteral("short"), richText);
        s.editor->expand(s.screen.get());
        CodeTextView *copy = s.editor->expandedTextView();
        ASSERT_NE(copy, nullptr);
        platform::TextDocumentConversion::write(unstorableRichText(),
                                                *copy->textView()->document());
        // nullopt means there is no stored form to hand over, so a collapse that relied on text()
        // would lose the content. The documents are compared through their attributed strings
        // below for the same reason.
        EXPECT_EQ(s.editor->text(), std::nullopt);
        s.editor->collapseDidTap();
        settleAnimation();
        const platform::AttributedString back
            = platform::TextDocumentConversion::toAttributedString(
                *s.editor->textView()->document());
        EXPECT_TRUE(back.string().startsWith(QLatin1String("many")));
        EXPECT_EQ(back.attachments().size(), 4096u);
    }
}

TEST(ExpandableCodeTextViewTest, OpensOnlyInsideAParentAndOnlyOnce)
{
    // Without a parent the editor must refuse to open, even over a valid container.
    ExpandableCodeTextView loose(13);
    QWidget container;
    loose.expand(&container);
    EXPECT_FALSE(loose.isExpanded());
    EXPECT_TRUE(container.findChildren<CodeTextView *>().isEmpty());

    Screen s;
    s.editor->expand(nullptr);
    EXPECT_FALSE(s.editor->isExpanded());
    s.editor->expand(s.screen.get());
    // Comes while the first opening is still under way and must leave the existing copy alone.
    s.editor->expand(s.screen.get());
    EXPECT_EQ(s.copies().size(), 1);
    // Collapsing what is not open changes nothing.
    ExpandableCodeTextView closed(13, s.cell);
    // This editor is a local object with the cell as its parent. Declared after the screen, it is
    // destroyed first and leaves the cell before the cell deletes its children.
    closed.collapseDidTap();
    EXPECT_FALSE(closed.isExpanded());
}

// Interruptions of the two animations and deletions while open: never a second copy, none left.
struct Interruption
{
    const char *name;
    // Runs straight after expand with no turn of the event loop between, so a case that wants to
    // strike during the animation spins for a while first.
    std::function<void(Screen &)> act;
    // Whether a copy should still be open once the animations have run out; if so, the test
    // collapses it itself before checking that none is left.
    bool expandedAfter;
};

class ExpandableInterruptionTest : public ::testing::TestWithParam<Interruption>
{ };

TEST_P(ExpandableInterruptionTest, LeavesAtMostOneCopyAndNoneBehind)
{
    Screen s;
    s.editor->setText(QStringLiteral("body"), QStringLiteral("plaintext"));
    s.editor->expand(s.screen.get());
    GetParam().act(s);
    if (s.screen) {
        EXPECT_LE(s.copies().size(), 1);
    }
    settleAnimation();
    // Processes pending deleteLater calls explicitly, so the counts below do not include copies
    // that are only waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The cell and the editor went with the screen and s.editor dangles now, so the test has to
    // end here; surviving the animation's time is the check.
    if (!s.screen) {
        return;
    }
    if (GetParam().expandedAfter) {
        ASSERT_EQ(s.copies().size(), 1);
        // The expected frame is worked out from the screen's present size, so after a resize to
        // 700 x 500 during the opening the copy must not end at the old 600 x 800.
        EXPECT_EQ(s.copies().first()->geometry(), ExpandableCodeTextView::expandedFrame(*s.screen));
        s.editor->collapseDidTap();
        settleAnimation();
    }
    EXPECT_TRUE(s.copies().isEmpty());
    if (s.editor) {
        EXPECT_FALSE(s.editor->isExpanded());
        // No case edits the text, so each way through must give it back unchanged.
        EXPECT_EQ(s.editor->text(), QStringLiteral("body"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandableInterruptionTest,
    ::testing::Values(Interruption {"CollapseWhileOpening",
                                    [](Screen &s) { s.editor->collapseDidTap(); }, false},
                      Interruption {"ExpandTwiceFast",
                                    [](Screen &s) {
                                        s.editor->expand(s.screen.get());
                                        s.editor->expand(s.screen.get());
                                    },
                                    true},
                      Interruption {"ExpandAgainWhileShrinking",
                                    [](Screen &s) {
                                        testsupport::spinFor(50);
                                        s.editor->collapseDidTap();
                                        testsupport::spinFor(50);
                                        // Opens again before the shrinking has had time to settle;
                                        // the count taken right after this must not find a second
                                        // copy beside the old one.
                                        s.editor->expand(s.screen.get());
                                    },
                                    true},
                      Interruption {"ResizeWhileOpening",
                                    [](Screen &s) {
                                        testsupport::spinFor(50);
                                        s.screen->resize(700, 500);
                                    },
                                    true},
                      Interruption {"ResizeWhenOpen",
                                    [](Screen &s) {
                                        // Here the opening has already finished, so no running
                                        // animation can correct the frame and the copy has to
                                        // follow the resize by itself.
                                        settleAnimation();
                                        s.screen->resize(480, 900);
                                    },
                                    true},
                      Interruption {"DeleteTheCellWhileOpen",
                                    [](Screen &s) {
                                        testsupport::spinFor(50);
                                        // Takes the editor with it but not the copy, which is a
                                        // child of the screen, so the editor's end has to remove
                                        // the copy.
                                        delete s.cell;
                                        s.cell = nullptr;
                                        s.editor = nullptr;
                                    },
                                    false},
                      Interruption {"DeleteTheContainerWhileOpen",
                                    [](Screen &s) {
                                        testsupport::spinFor(50);
                                        // Destroys the copy, the cell and the editor together
                                        // while the opening may still be running.
                                        s.screen.reset();
                                    },
                                    false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ExpandableCodeTextViewTest, LosingTheContainerKeepsTheCopysTextAndCollapses)
{
    Screen s;
    s.editor->setText(QStringLiteral("body"), QStringLiteral("plaintext"));
    // A container beside the cell, so that the copy's parent can be destroyed while the editor
    // lives on.
    auto overlay = std::make_unique<QWidget>(s.screen.get());
    overlay->setGeometry(s.screen->rect());
    s.editor->expand(overlay.get());
    ASSERT_TRUE(s.editor->isExpanded());
    // append starts a new paragraph, which is the line break in the text expected below.
    s.editor->expandedTextView()->textView()->append(QStringLiteral("written in the copy"));
    overlay.reset();
    // Checked with no turn of the event loop after the reset, so the text must be rescued while
    // the container is being destroyed.
    EXPECT_FALSE(s.editor->isExpanded());
    EXPECT_EQ(s.editor->expandedTextView(), nullptr);
    EXPECT_EQ(s.editor->text(), QStringLiteral("body\nwritten in the copy"));
    // Gives anything left of the animation time to run without its copy before the editor opens
    // again.
    settleAnimation();
    // And it opens again.
    s.editor->expand(s.screen.get());
    EXPECT_EQ(s.copies().size(), 1);
}

TEST(ExpandableCodeTextViewTest, KeyboardInsetsTheCopysBottomAndHidingRestoresTheCellsInset)
{
    Screen s;
    // Without a copy nothing happens.
    s.editor->adjustForKeyboard({false, QRectF(0, 500, 600, 300)});
    EXPECT_EQ(s.editor->contentInsets(), cellInsets);

    s.editor->expand(s.screen.get());
    CodeTextView *copy = s.editor->expandedTextView();
    ASSERT_NE(copy, nullptr);
    s.editor->adjustForKeyboard({false, QRectF(0, 500, 600, 300)});
    // The keyboard reaches from y = 500 to 800 and covers the lowest 300 of the screen. The bottom
    // inset becomes 300, not 304, so the cell's 4 is replaced and not added to.
    EXPECT_EQ(copy->contentInsets(), QMargins(12, 4, 30, 300));
    // A notification without the keyboard's frame is ignored.
    s.editor->adjustForKeyboard({false, std::nullopt});
    EXPECT_EQ(copy->contentInsets(), QMargins(12, 4, 30, 300));
    s.editor->adjustForKeyboard({true, QRectF(0, 800, 600, 300)});
    // With the hiding flag set the frame's height no longer counts: the bottom goes back to the
    // cell's 4, while the right stays at 30 because the copy is still open.
    EXPECT_EQ(copy->contentInsets(), QMargins(12, 4, 30, 4));
}

} // namespace
