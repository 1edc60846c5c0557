/*
 * Checks how a tapped operator is spaced and inserted into a condition field, and how the strip of
 * operator buttons appears, is laid out and goes away. Two parameterised suites cover the text:
 * one calls the static spacing function alone, the other runs a real field through insertOperator
 * and compares the whole result. The remaining tests put a field in a window or scroll area, send
 * it focus events directly, and then measure the strip, its container and its buttons in pixels.
 */
#include "Quillary/EditorViews/ConditionOperatorsTextField.h"
#include "tests/support/EventLoop.h"

#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <optional>

using namespace quillary;

namespace {

// One call of insertionText. selectionStart is an index into text, so the character judged is the
// one at selectionStart - 1; nullopt means that no caret is known.
struct SpacingCase
{
    // Becomes the last part of the gtest name, so it must be unique within the suite and hold no
    // blanks or punctuation.
    const char *name;
    QString text;
    std::optional<int> selectionStart;
    QString op;
    QString inserted;
};

class OperatorSpacingTest : public ::testing::TestWithParam<SpacingCase>
{ };

TEST_P(OperatorSpacingTest, JudgesByTheCharacterBeforeTheSelection)
{
    const SpacingCase &c = GetParam();
    EXPECT_EQ(ConditionOperatorsTextField::insertionText(c.op, c.text, c.selectionStart),
              c.inserted);
}

// In AfterALetter the caret 4 in "Size" follows the 'e', so "==" gets a blank on both sides; in
// AfterABlankWord the caret 10 follows the blank at index 9, so "AND" gets only the one behind it.
// An opening parenthesis takes no blank behind it, a closing one takes none at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, OperatorSpacingTest,
    ::testing::Values(
        // The examples with the caret at the end of the text.
        SpacingCase {"EmptyField", "", 0, "==", "== "},
        SpacingCase {"AfterALetter", "Size", 4, "==", " == "},
        SpacingCase {"AfterABlankWord", "Size == 2 ", 10, "AND", "AND "},
        SpacingCase {"OpeningAfterABlank", "a == 1 AND ", 11, "(", "("},
        SpacingCase {"ClosingAfterALetter", "(a == b", 7, ")", ")"},
        SpacingCase {"InKeepsItsOwnBlanks", "Color", 5, " IN ", "  IN  "},
        // The caret elsewhere: the character before it decides, not the end of the text.
        SpacingCase {"StartOfAFilledField", "Size", 0, "!=", "!= "},
        SpacingCase {"InsideAWord", "Size2", 4, "~=", " ~= "},
        SpacingCase {"AfterABlankInside", "a b", 2, "OR", "OR "},
        SpacingCase {"ClosingNeverLeads", "a ", 2, ")", ")"},
        SpacingCase {"OpeningAfterALetter", "AND", 3, "(", " ("},
        // A tab is not a blank; a caret past the text cannot be read and counts as a letter.
        SpacingCase {"AfterATab", "a\t", 2, "%", " % "},
        SpacingCase {"UnreadableCharacter", "a", 5, "=~", " =~ "},
        SpacingCase {"NoCaret", "Size", std::nullopt, "~~", "~~ "}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ConditionOperatorsTextField, OffersTheGrammarsOperatorsThenTheJoiningWords)
{
    // " IN " carries its own blanks, which is why the spacing cases expect two on each side of it
    // after a letter.
    EXPECT_EQ(ConditionOperatorsTextField::comparisonOperators(),
              (QStringList {"==", "!=", "~=", "=~", "~~", "%", " IN "}));
    EXPECT_EQ(ConditionOperatorsTextField::logicalOperators(),
              (QStringList {"AND", "OR", "(", ")"}));
}

struct SelectionCase
{
    const char *name;
    QString text;
    int start;
    int length;
    QString op;
    QString after;
};

class OperatorInsertionTest : public ::testing::TestWithParam<SelectionCase>
{ };

TEST_P(OperatorInsertionTest, ReplacesTheSelectionAndWritesTheWholeText)
{
    const SelectionCase &c = GetParam();
    ConditionOperatorsTextField field(QStringLiteral("Condition"));
    field.setText(c.text);
    // A length of 0 means a caret, not a selection. It has to be placed explicitly, because
    // setText leaves the caret at the end of the text.
    if (c.length > 0) {
        field.setSelection(c.start, c.length);
    } else {
        field.setCursorPosition(c.start);
    }
    // Created after setText and the selection, so it records only the insertion. Just the last
    // signal must carry the final text, which allows an insertion that reports in several steps.
    QSignalSpy written(&field, &QLineEdit::textChanged);
    field.insertOperator(c.op);
    EXPECT_EQ(field.text(), c.after);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written.last().at(0).toString(), c.after);
}

// SelectionAfterABlank: "xx" at 5 to 6 goes, the blank at index 4 saves the leading one, and "== "
// lands before the old " 2", which leaves two blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, OperatorInsertionTest,
    ::testing::Values(SelectionCase {"AtTheEnd", "Size", 4, 0, "==", "Size == "},
                      // The operator brings its blank behind it whatever follows.
                      SelectionCase {"SelectionAfterABlank", "Size xx 2", 5, 2, "==", "Size ==  2"},
                      SelectionCase {"SelectionAfterALetter", "Sizexx2", 4, 2, "!=", "Size != 2"},
                      SelectionCase {"WholeTextSelected", "old", 0, 3, "(", "("},
                      SelectionCase {"CaretInside", "a  b", 2, 0, "OR", "a OR  b"}),
    [](const auto &info) { return std::string(info.param.name); });

struct BarFixture
{
    explicit BarFixture(int width)
    {
        window.resize(width, 400);
        field = new ConditionOperatorsTextField(QStringLiteral("Condition"), &window);
        field->setGeometry(10, 10, 200, 30);
        window.show();
        // sendEvent delivers before it returns, so the strip is up when the constructor ends,
        // whether or not the window was activated.
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(field, &in);
    }

    // Needs a living field with its strip; the order findChildren gives is taken as the order of
    // the row.
    QList<QPushButton *> buttons() const
    {
        return field->operatorBar()->findChildren<QPushButton *>();
    }

    QWidget window;
    // Owned by the window. Deleting it early removes it from the window's children and turns this
    // pointer null, so it is not deleted twice.
    QPointer<ConditionOperatorsTextField> field;
};

TEST(ConditionOperatorsTextField, StripStandsAlongTheWindowsBottomWhileTheFieldHasTheFocus)
{
    BarFixture fixture(700);
    QWidget *bar = fixture.field->operatorBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(fixture.field->isOperatorBarShown());
    EXPECT_EQ(bar->geometry(), QRect(0, 400 - 58, 700, 58));
    QWidget *container = bar->findChild<QWidget *>(QStringLiteral("conditionOperatorContainer"));
    ASSERT_NE(container, nullptr);
    // 500 wide and centred: (700 - 500) / 2 = 100 on each side.
    EXPECT_EQ(container->geometry(), QRect(100, 0, 500, 52));

    // The row's order: the comparisons, a 1 x 22 separator, the joining words.
    QStringList titles;
    // A button that accepted the focus would take it from the field when clicked, and losing the
    // focus hides the strip.
    for (QPushButton *button : fixture.buttons()) {
        titles.append(button->text());
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->text().toStdString();
        EXPECT_EQ(button->font().pixelSize(), 17);
        EXPECT_GE(button->minimumHeight(), 26);
    }
    EXPECT_EQ(titles,
              ConditionOperatorsTextField::comparisonOperators()
                  + ConditionOperatorsTextField::logicalOperators());
    auto *separator = bar->findChild<QFrame *>(QStringLiteral("conditionOperatorSeparator"));
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->size(), QSize(1, 22));
    // Index 6 is " IN ", the last comparison, and index 7 is "AND", the first joining word.
    EXPECT_GT(separator->x(), fixture.buttons().at(6)->x());
    EXPECT_LT(separator->x(), fixture.buttons().at(7)->x());

    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(fixture.field, &out);
    EXPECT_FALSE(fixture.field->isOperatorBarShown());
}

TEST(ConditionOperatorsTextField, NarrowWindowKeepsSixFromEachSideAndFollowsResizes)
{
    BarFixture fixture(300);
    QWidget *container = fixture.field->operatorBar()->findChild<QWidget *>(
        QStringLiteral("conditionOperatorContainer"));
    // 300 - 2 * 6 = 288, which is less than the 500 a wide window gives.
    EXPECT_EQ(container->geometry(), QRect(6, 0, 288, 52));
    // What does not fit is reached with an ordinary wheel.
    auto *scroll = container->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    // Only the vertical delta is set, two notches of 120 downwards, yet the horizontal bar has to
    // move.
    QWheelEvent wheel(QPointF(20, 20), scroll->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scroll->viewport(), &wheel);
    EXPECT_GT(scroll->horizontalScrollBar()->value(), 0);
    fixture.window.resize(1000, 500);
    EXPECT_EQ(fixture.field->operatorBar()->geometry(), QRect(0, 500 - 58, 1000, 58));
    EXPECT_EQ(container->geometry(), QRect(250, 0, 500, 52));
}

TEST(ConditionOperatorsTextField, AFieldNearTheBottomIsScrolledClearOfTheStrip)
{
    QScrollArea scroll;
    scroll.resize(400, 300);
    auto *content = new QWidget;
    content->setMinimumHeight(300);
    auto *layout = new QVBoxLayout(content);
    layout->addStretch();
    auto *field = new ConditionOperatorsTextField(QStringLiteral("Condition"));
    layout->addWidget(field);
    scroll.setWidget(content);
    scroll.setWidgetResizable(true);
    scroll.show();
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(field, &in);

    const QWidget *bar = field->operatorBar();
    // Both sides are in the scroll area's coordinates. The wait allows for scrolling that ends in
    // a later turn of the event loop.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return field->mapTo(&scroll, QPoint(0, field->height())).y() <= bar->y();
    })) << field->mapTo(&scroll, QPoint(0, field->height())).y()
        << " below " << bar->y();
    // The margin, as high as the strip, gives the content room to scroll; it has to go with the
    // strip or a gap would remain.
    EXPECT_EQ(content->contentsMargins().bottom(), 58);

    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(field, &out);
    EXPECT_EQ(content->contentsMargins().bottom(), 0);
}

TEST(ConditionOperatorsTextField, ATapInsertsAtTheCaretAndATapAfterTheFieldIsGoneDoesNothing)
{
    BarFixture fixture(700);
    fixture.field->setText(QStringLiteral("Size"));
    QList<QPushButton *> buttons = fixture.buttons();
    QTest::mouseClick(buttons.at(0), Qt::LeftButton);
    EXPECT_EQ(fixture.field->text(), QStringLiteral("Size == "));

    const QPointer<QPushButton> button = buttons.at(1);
    delete fixture.field.data();
    // The strip goes with the next turn of the loop; until then its buttons find no field.
    ASSERT_TRUE(button);
    // click() runs the connected code before it returns, so getting past this call is the check.
    button->click();
    SUCCEED();
}

} // namespace
