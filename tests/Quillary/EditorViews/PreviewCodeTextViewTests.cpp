/*
 * Checks a read-only code preview that shows template tokens either as pills or, with the live
 * form on, as chips. The chips replace the tokens only in the displayed document, so text(),
 * copying and the stored rich-text form must still yield the original template. Most tests set a
 * text, enable the live form and then look at tokens, line metrics or colours. Those that depend
 * on layout first paint the view through show().
 */
#include "Platform/UI/Appearance.h"
#include "Quillary/EditorViews/LiveFormLayoutManagerDelegate.h"
#include "Quillary/EditorViews/PreviewCodeTextView.h"
#include "Quillary/Foundation/ColorAsset.h"

#include "tests/Platform/RichText/QStringPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

using quillary::LiveFormLayoutManagerDelegate;
using quillary::PreviewCodeTextView;

namespace {

// Five tokens spread over three lines: text in the first, none in the second, and if, endif, key
// and cursor in the third. The line metrics test relies on the first line having a chip and the
// second having none.
const QString sample = QStringLiteral(
    "Hi {@text|Name@},\nplain line\n{@if|Name == Bo@}yes{@endif@} {@key|a|0.2|2@}{@cursor@}");

// Gets the view laid out and painted without waiting for a window system: grab renders it at once.
void show(PreviewCodeTextView &view)
{
    view.resize(600, 400);
    view.show();
    (void)view.grab();
    // Lets work that was queued by the first painting run, so that the second grab paints the
    // settled state.
    QCoreApplication::processEvents();
    (void)view.grab();
}

} // namespace

TEST(PreviewCodeTextView, OffItShowsPillsAndTheTemplateAsWritten)
{
    PreviewCodeTextView view(13);
    view.setText(sample, QStringLiteral("plaintext"));
    // With the live form off this call must not create one, so liveForm() is still null
    // afterwards.
    view.refreshLiveForm();
    EXPECT_FALSE(view.isLiveFormEnabled());
    EXPECT_EQ(view.liveForm(), nullptr);
    EXPECT_TRUE(view.layoutManager().isEnabled());
    EXPECT_EQ(view.textView()->toPlainText(), sample);
    EXPECT_TRUE(view.textView()->isReadOnly());
}

TEST(PreviewCodeTextView, OnItShowsChipsAndKeepsTheTemplate)
{
    PreviewCodeTextView view(13);
    view.setText(sample, QStringLiteral("plaintext"));
    view.enableLiveForm();
    show(view);

    EXPECT_TRUE(view.isLiveFormEnabled());
    // Pills and chips exclude each other: enabling the live form switches the pill layout manager
    // off.
    EXPECT_FALSE(view.layoutManager().isEnabled());
    // The document no longer contains the token characters, while text() rebuilds the template
    // from the chips.
    EXPECT_FALSE(view.textView()->toPlainText().contains(QStringLiteral("{@")));
    EXPECT_EQ(view.text(), sample);
    ASSERT_NE(view.liveForm(), nullptr);
    EXPECT_EQ(view.liveForm()->delegate().tokens().size(), 5u);

    // A second call changes nothing.
    const QString shown = view.textView()->toPlainText();
    view.enableLiveForm();
    EXPECT_EQ(view.textView()->toPlainText(), shown);
    EXPECT_EQ(view.liveForm()->delegate().tokens().size(), 5u);

    // Copy gives the template's characters.
    view.textView()->selectAll();
    QTest::keySequence(view.textView(), QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), sample);

    // New text rebuilds the chips; the language switch keeps pills off.
    const QString next = QStringLiteral("{@clipboard@} and {@note|n@}");
    view.setText(next, QStringLiteral("javascript"));
    EXPECT_EQ(view.text(), next);
    EXPECT_EQ(view.liveForm()->delegate().tokens().size(), 2u);
    EXPECT_FALSE(view.layoutManager().isEnabled());
    // Setting a text without a language must rebuild the chips just as the call with a language
    // does.
    view.setText(next);
    EXPECT_EQ(view.text(), next);
    EXPECT_EQ(view.liveForm()->delegate().tokens().size(), 2u);
    // The same text and language again is a no-op that still leaves the chips in place.
    view.setText(next, QStringLiteral("javascript"));
    EXPECT_EQ(view.liveForm()->delegate().tokens().size(), 2u);
    EXPECT_EQ(view.text(), next);
}

TEST(PreviewCodeTextView, LinesWithChipsFollowTheRuleWithTheEditorsSpacing)
{
    PreviewCodeTextView view(13);
    view.setText(sample, QStringLiteral("plaintext"));
    view.enableLiveForm();
    show(view);
    const QTextDocument *document = view.textView()->document();
    const qreal h = QFontMetricsF(view.font()).lineSpacing();
    const QTextLine chipped = document->findBlockByNumber(0).layout()->lineAt(0);
    const QTextLine plain = document->findBlockByNumber(1).layout()->lineAt(0);
    // Qt lays text out in steps of 1/64 of a pixel, so a line can come out slightly under the
    // computed height; the 0.02 covers one such step.
    EXPECT_GE(chipped.height() + 0.02, LiveFormLayoutManagerDelegate::targetLineHeight(h));
    // The extra room of a line with a chip lies partly above the text, which moves its baseline
    // down compared with the plain line by this amount.
    EXPECT_NEAR(chipped.ascent() - plain.ascent(), LiveFormLayoutManagerDelegate::baselineRaise(h),
                0.05);
    EXPECT_LT(plain.height(), LiveFormLayoutManagerDelegate::targetLineHeight(h));
    // The editor's spacing of 4 after each line stays.
    EXPECT_EQ(document->findBlockByNumber(0).blockFormat().lineHeight(),
              LiveFormLayoutManagerDelegate::lineSpacing);
    // The accessory strip never shows on a preview.
    view.textView()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.accessoryToolbar()->isVisible());
}

TEST(PreviewCodeTextView, RichTextKeepsItsStoredForm)
{
    PreviewCodeTextView plain(13);
    plain.setText(QStringLiteral("Bold {@text|Who@} here"), QStringLiteral("plaintext"));
    // The stored form of a rich text, as the editor writes it.
    PreviewCodeTextView writer(13);
    // The empty text only switches the view to rich text. The content is then inserted with a
    // cursor, since the stored form is what text() produces from a formatted document.
    writer.setText(QString(), QStringLiteral("richText"));
    QTextCursor cursor(writer.textView()->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Bold"), bold);
    cursor.insertText(QStringLiteral(" {@text|Who@} here"), QTextCharFormat());
    const std::optional<QString> stored = writer.text();
    ASSERT_TRUE(stored.has_value());

    PreviewCodeTextView view(13);
    view.setText(*stored, QStringLiteral("richText"));
    view.enableLiveForm();
    show(view);
    EXPECT_EQ(view.text(), stored);
    EXPECT_EQ(view.liveForm()->delegate().tokens().size(), 1u);
    const QTextDocument *document = view.textView()->document();
    // The first fragment is the word Bold. Its weight shows that putting in the chip left the
    // formatting around it alone.
    EXPECT_EQ(document->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    view.textView()->selectAll();
    // A selection yields the plain template characters with the token written out, without the
    // formatting that the stored form carries.
    EXPECT_EQ(view.liveForm()->selectedTemplateText(), QStringLiteral("Bold {@text|Who@} here"));
}

TEST(PreviewCodeTextView, ChipsTakeTheNewAppearancesColours)
{
    // The appearance is shared by the whole process, so the test starts from a known scheme and
    // sets Light again at the end for the tests that follow.
    platform::Appearance::shared().setScheme(platform::ColorScheme::Light);
    PreviewCodeTextView view(13);
    view.setText(QStringLiteral("{@text|Name@}"), QStringLiteral("plaintext"));
    view.enableLiveForm();
    const quillary::ColorAsset tag(QStringLiteral("Tag"));
    // The template begins with its token, so the chip stands at position 0.
    ASSERT_NE(view.liveForm()->manager().tagAt(0), nullptr);
    EXPECT_EQ(view.liveForm()->manager().tagAt(0)->color(), tag.light());
    platform::Appearance::shared().setScheme(platform::ColorScheme::Dark);
    // Nothing is refreshed by hand between the switch and this check: the view has to follow the
    // appearance by itself. The tag is looked up again because the chips may have been rebuilt.
    EXPECT_EQ(view.liveForm()->manager().tagAt(0)->color(), tag.dark());
    EXPECT_EQ(view.text(), QStringLiteral("{@text|Name@}"));
    platform::Appearance::shared().setScheme(platform::ColorScheme::Light);
}
