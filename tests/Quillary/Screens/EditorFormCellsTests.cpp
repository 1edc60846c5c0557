/*
 * Checks the table cells that make up the snippet form: the values they report, their geometry,
 * and how they react to settings, clicks and the colour scheme. Most tests build a cell directly,
 * resize and show it, then compare it with exact pixel positions. The test of the expanded editor
 * uses FormScreen instead, since the editor needs an active screen to open over. There a click on
 * the cell's button opens a second text view, and the cell's value has to follow that copy until
 * the collapse has finished.
 */
#include "Platform/RichText/AttributedString.h"
#include "Platform/RichText/TextDocumentConversion.h"
#include "Platform/UI/Appearance.h"
#include "Quillary/EditorViews/ExpandableCodeTextView.h"
#include "Quillary/EditorViews/SymbolButton.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Placeholders/RichTextEncoding.h"
#include "Quillary/Screens/ButtonTableViewCell.h"
#include "Quillary/Screens/IconView.h"
#include "Quillary/Screens/ItemWithImageTableViewCell.h"
#include "Quillary/Screens/RoundedCell.h"
#include "Quillary/Screens/SeparatorTableViewCell.h"
#include "Quillary/Screens/TextFieldTableViewCell.h"
#include "Quillary/Screens/TextViewTableViewCell.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "tests/Quillary/EditorViews/RichTextImages.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace quillary;

namespace {

void settleAnimation()
{
    // Runs the event loop for the length of the animation and 150 more, so that the collapse can
    // end and its closing work can run; blocking the thread would hold the animation up.
    testsupport::spinFor(ExpandableCodeTextView::animationDuration + 150);
}

// Each test gets its own app-group container, so the shared settings start empty.
class EditorFormCellsTest : public ::testing::Test
{
protected:
    // Has to be declared before the settings, so that it exists when they are constructed and is
    // still there when they are destroyed.
    testsupport::TempContainer container;
    SharedSettingsRepository settings;
};

// A form column on a screen: the cell and, beside it, what the add/edit screen would open the
// editor over.
struct FormScreen
{
    // Leaves the screen shown and active with the expand action wired up, so a test can click the
    // expand button straight away.
    explicit FormScreen(const SharedSettingsRepositoryProtocol &settings)
        : screen(std::make_unique<QWidget>())
    {
        screen->resize(500, 700);
        auto *layout = new QVBoxLayout(screen.get());
        layout->setContentsMargins(0, 40, 0, 0);
        // The screen is the cell's Qt parent and deletes it, so the raw pointer is valid only as
        // long as the screen is.
        cell = new TextViewTableViewCell(settings, screen.get());
        layout->addWidget(cell);
        layout->addStretch();
        screen->show();
        QApplication::setActiveWindow(screen.get());
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        // The action captures this, so a FormScreen must stay where it was built; moving it would
        // leave the action pointing at the old object.
        cell->setExpandDidTap([this] { cell->textView()->expand(screen.get()); });
    }

    std::unique_ptr<QWidget> screen;
    TextViewTableViewCell *cell = nullptr;
};

TEST_F(EditorFormCellsTest, ValueRowsReadWhatTheyShow)
{
    ButtonTableViewCell button;
    // A cell that was never given a value reads as an empty string.
    EXPECT_EQ(button.value(), QString());
    button.setValue(QStringLiteral("Swift"));
    EXPECT_EQ(button.value(), QStringLiteral("Swift"));
    EXPECT_EQ(button.valueLabel()->text(), QStringLiteral("Swift"));

    TextFieldTableViewCell field;
    EXPECT_EQ(field.value(), QString());
    field.setValue(QStringLiteral("Greeting"));
    EXPECT_EQ(field.textField()->text(), QStringLiteral("Greeting"));
    // Text put straight into the line edit must come back from value(), so the field itself is the
    // source and not a copy kept by setValue.
    field.textField()->setText(QStringLiteral("Typed"));
    EXPECT_EQ(field.value(), QStringLiteral("Typed"));

    // The button row opens its choice when clicked.
    button.titleLabel()->setText(QStringLiteral("Tags"));
    button.resize(300, 50);
    button.show();
    // A value too long for the row shows cut short, and still reads in full.
    const QString tags = QStringLiteral("email, greeting, work, personal, drafts, archive, later");
    button.setValue(tags);
    // U+2026 is the ellipsis. Only the label is shortened; value() must return the full list, or
    // saving a narrow form would lose tags.
    EXPECT_TRUE(button.valueLabel()->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(button.value(), tags);
    // Widening the row must bring the whole text back, so the label has to be worked out again
    // from the full value on each resize.
    button.resize(900, 50);
    EXPECT_EQ(button.valueLabel()->text(), tags);
    QSignalSpy clicks(&button, &ButtonTableViewCell::clicked);
    // The point lies inside the row, which is now 900 by 50. The spy is connected first, since it
    // counts only signals sent after that.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(150, 25));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(EditorFormCellsTest, EditorFontSizeComesFromTheSharedSetting)
{
    struct Case
    {
        std::optional<QString> stored;
        qreal expected;
    };
    // Two rules are told apart here. An absent setting or one that is not a whole number, such as
    // "14.5", gives the default of 13, while a whole number is held between 9 and 30, so "400"
    // gives 30 and not 13.
    const Case cases[] = {
        {std::nullopt, 13},
        {QStringLiteral("17"), 17},
        {QStringLiteral("large"), 13},
        {QStringLiteral("14.5"), 13},
        {QStringLiteral(""), 13},
        // Outside the settings screen's range the size is held inside it.
        {QStringLiteral("0"), 9},
        {QStringLiteral("-4"), 9},
        {QStringLiteral("400"), 30},
    };
    for (const Case &c : cases) {
        // Stored before the cell is built, because the test checks the size that a new cell starts
        // with.
        ASSERT_TRUE(settings.setString(c.stored, QStringLiteral("editor-font-size")));
        TextViewTableViewCell cell(settings);
        EXPECT_EQ(cell.textView()->fontSize(), c.expected)
            << c.stored.value_or("(absent)").toStdString();
        // The reported size and the font really in use are checked separately, as one could change
        // without the other.
        EXPECT_EQ(cell.textView()->font().pointSizeF(), c.expected);
    }
}

TEST_F(EditorFormCellsTest, TemplateCellSetsUpItsEditorAndButton)
{
    TextViewTableViewCell cell(settings);
    cell.resize(420, 340);
    cell.show();
    EXPECT_EQ(cell.language(), QStringLiteral("plaintext"));
    ExpandableCodeTextView *editor = cell.textView();
    EXPECT_EQ(editor->height(), TextViewTableViewCell::editorHeight);
    EXPECT_EQ(editor->contentInsets(), QMargins(12, 4, 4, 4));
    EXPECT_TRUE(editor->hasCellColor());
    EXPECT_TRUE(editor->isScrollingEnabled());
    // The editor fills the card below the title, to its edges.
    const QWidget *card = cell.roundedView();
    EXPECT_EQ(editor->geometry().left(), 0);
    // QRect::right() and bottom() name the last pixel inside, so an editor reaching the edge of a
    // card 300 wide has its right at 299.
    EXPECT_EQ(editor->geometry().right(), card->width() - 1);
    EXPECT_EQ(editor->geometry().bottom(), card->height() - 1);
    // The 1 steps from the title's last pixel row to the first one below it, and 12 is the gap. A
    // title whose bottom is 31 puts the editor's top at 44.
    EXPECT_EQ(editor->geometry().top(), cell.titleLabel()->geometry().bottom() + 1 + 12);
    EXPECT_EQ(cell.titleLabel()->geometry().topLeft(), QPoint(16, 12));

    SymbolButton *expand = cell.expandButton();
    EXPECT_EQ(expand->symbolName(), QStringLiteral("rectangle.arrowtriangle.2.outward"));
    EXPECT_EQ(expand->contentInsets(), QMargins(12, 10, 12, 6));
    EXPECT_EQ(expand->symbolSize(), 15);
    EXPECT_EQ(expand->geometry().topRight(), QPoint(card->width() - 1, 0));

    // Without an action the button does nothing; with one it runs it.
    QTest::mouseClick(expand, Qt::LeftButton);
    // The button does not expand the editor by itself; that is left to whoever sets the action.
    EXPECT_FALSE(editor->isExpanded());
    int taps = 0;
    cell.setExpandDidTap([&] { ++taps; });
    QTest::mouseClick(expand, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST_F(EditorFormCellsTest, TemplateValueFollowsTheOpenEditorAndSurvivesTheCollapse)
{
    FormScreen s(settings);
    s.cell->setLanguage(QStringLiteral("javascript"));
    s.cell->setValue(QStringLiteral("let x = 1"));
    EXPECT_EQ(s.cell->textView()->language(), QStringLiteral("javascript"));
    int inserts = 0;
    s.cell->setOnInsertPlaceholder([&] { ++inserts; });

    // The click goes through the action FormScreen installed, which calls expand() and so creates
    // the copy.
    QTest::mouseClick(s.cell->expandButton(), Qt::LeftButton);
    CodeTextView *copy = s.cell->textView()->expandedTextView();
    ASSERT_NE(copy, nullptr);
    // insertPlainText writes at the cursor, so it is moved to the end to get "let x = 1 + 2".
    copy->textView()->moveCursor(QTextCursor::End);
    copy->textView()->insertPlainText(QStringLiteral(" + 2"));
    EXPECT_EQ(s.cell->value(), QStringLiteral("let x = 1 + 2"));

    // An action given while open reaches the copy.
    int laterInserts = 0;
    // Replaces the earlier action rather than adding to it, which is why inserts stays at 0 below.
    s.cell->setOnInsertPlaceholder([&] { ++laterInserts; });
    copy->insertPlaceholder();
    EXPECT_EQ(laterInserts, 1);
    EXPECT_EQ(inserts, 0);

    // While the editor is open, a new value has to reach the copy as well, or the collapse could
    // bring the old text back.
    s.cell->setValue(QStringLiteral("let y = 3"));
    EXPECT_EQ(copy->text(), QStringLiteral("let y = 3"));
    s.cell->textView()->collapseDidTap();
    settleAnimation();
    EXPECT_EQ(s.cell->value(), QStringLiteral("let y = 3"));
}

TEST_F(EditorFormCellsTest, RichTemplateIsDecodedByTheEditorAndAnUnstorableOneReadsAsNothing)
{
    const std::optional<QString> stored
        = encodeRichText(platform::AttributedString(QStringLiteral("Dear reader")));
    // Encoding can yield nothing, so this is checked before the value is dereferenced.
    ASSERT_TRUE(stored);
    TextViewTableViewCell cell(settings);
    // The language is set before the value, so that the stored string is taken as encoded rich
    // text and not as literal characters.
    cell.setLanguage(QStringLiteral("richText"));
    cell.setValue(*stored);
    EXPECT_TRUE(cell.textView()->isRichTextMode());
    EXPECT_EQ(cell.textView()->textView()->toPlainText(), QStringLiteral("Dear reader"));
    EXPECT_EQ(cell.value(), stored);

    // As many images as a stored rich text cannot hold: the value is nothing, never "".
    platform::TextDocumentConversion::write(testsupport::unstorableRichText(),
                                            *cell.textView()->textView()->document());
    // Nothing and an empty string must stay distinct: a caller that got "" could store it over the
    // user's template.
    EXPECT_EQ(cell.value(), std::nullopt);
}

TEST_F(EditorFormCellsTest, RoundedCardIsInsetAndHasAtMostOneSeparator)
{
    RoundedCell cell;
    cell.resize(400, 60);
    cell.show();
    EXPECT_EQ(cell.insets(), QMargins(16, 0, 16, 0));
    // The side insets of 16 leave 400 - 16 - 16 = 368 for the card.
    EXPECT_EQ(cell.roundedView()->geometry(), QRect(16, 0, 368, 60));
    EXPECT_EQ(cell.separatorView(), nullptr);

    // Called twice on purpose: the second call must not add another line.
    cell.addSeparator();
    cell.addSeparator();
    EXPECT_EQ(cell.findChildren<QWidget *>(QStringLiteral("separatorView")).size(), 1);
    ASSERT_NE(cell.separatorView(), nullptr);
    // Along the card's bottom, 15 in from its leading edge, to its trailing edge.
    EXPECT_EQ(cell.separatorView()->geometry(), QRect(31, 59, 353, 1));
    cell.resize(300, 80);
    // The separator follows a resize: the card is now 268 wide, which leaves 253 for the line, and
    // its row is 79.
    EXPECT_EQ(cell.separatorView()->geometry(), QRect(31, 79, 253, 1));
}

TEST_F(EditorFormCellsTest, RowSizesAndIcons)
{
    SeparatorTableViewCell gap;
    EXPECT_EQ(gap.sizeHint().height(), 32);
    // The maximum matches the hint, so a layout with room to spare cannot stretch the gap.
    EXPECT_EQ(gap.maximumHeight(), 32);

    TextFieldTableViewCell field;
    field.resize(300, 45);
    field.show();
    // The field takes the full height of the row, so a click anywhere from top to bottom of the
    // card's text area lands in it.
    EXPECT_EQ(field.textField()->height(), 45);
    EXPECT_EQ(field.textField()->geometry().left(), 16);
    EXPECT_EQ(field.textField()->geometry().right(), field.roundedView()->width() - 1);

    ButtonTableViewCell button;
    EXPECT_EQ(button.iconView()->size(), QSize(11, 11));
    EXPECT_DOUBLE_EQ(button.iconView()->alpha(), 0.6);
    EXPECT_FALSE(button.iconView()->icon().isNull());

    ItemWithImageTableViewCell item;
    EXPECT_EQ(item.iconView()->size(), QSize(32, 32));
    item.setIconSize(24);
    EXPECT_EQ(item.iconView()->size(), QSize(24, 24));
    EXPECT_EQ(item.titleLabel()->font().pointSizeF(), 16);
}

TEST_F(EditorFormCellsTest, ValueColourFollowsTheAppearance)
{
    static const ColorAsset secondaryText(QStringLiteral("SecondaryText"));
    platform::Appearance &appearance = platform::Appearance::shared();
    // The appearance is shared by the whole process, so the scheme found here is put back at the
    // end for the tests that follow.
    const platform::ColorScheme before = appearance.scheme();
    appearance.setScheme(platform::ColorScheme::Light);
    ButtonTableViewCell cell;
    // Reads the palette anew on each call, so the same cell can be checked before and after the
    // switch.
    const auto valueColor
        = [&] { return cell.valueLabel()->palette().color(QPalette::WindowText); };
    EXPECT_EQ(valueColor(), secondaryText.light());
    appearance.setScheme(platform::ColorScheme::Dark);
    // The cell was built under the light scheme, so this passes only if it recolours itself when
    // the scheme changes.
    EXPECT_EQ(valueColor(), secondaryText.dark());
    appearance.setScheme(before);
}

} // namespace
