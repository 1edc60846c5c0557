/*
 * Exercises the list view, the two selection screens and the form blocks as live widgets: data
 * goes in through setters, clicks and keys go to child widgets, and results come back through
 * signals, handlers and getters. A list identifies the caller's rows by value, while its model
 * also counts headers and footers as rows; clickRow translates from one to the other. The
 * selection screens build on that list. Where they sit in a navigation stack, the tests also check
 * whether a choice leaves the screen.
 */
#include "Platform/UI/FormButton.h"
#include "Platform/UI/FormDatePicker.h"
#include "Platform/UI/FormNavigationLink.h"
#include "Platform/UI/FormPicker.h"
#include "Platform/UI/FormSection.h"
#include "Platform/UI/FormSwitch.h"
#include "Platform/UI/FormTextEditor.h"
#include "Platform/UI/FormTextField.h"
#include "Platform/UI/FormView.h"
#include "Platform/UI/ListView.h"
#include "Platform/UI/MultipleSelectionListViewController.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Screenshot.h"
#include "Platform/UI/SelectionListViewController.h"
#include "Platform/UI/Window.h"
#include "tests/Platform/UI/Flush.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Uses the title as the row's value too, so that a test can name a row by the text it shows.
ListView::Row row(const QString &title, const QString &subtitle = QString())
{
    ListView::Row result;
    result.title = title;
    result.subtitle = subtitle;
    result.value = title;
    return result;
}

// Clicks the middle of the row that carries the value. Headers and footers shift the model rows,
// so the position is looked up and not counted. An unknown value fails and leaves only this
// helper; the calling test runs on.
void clickRow(ListView *list, const QVariant &value)
{
    const int modelRow = list->modelRowOf(value);
    ASSERT_GE(modelRow, 0);
    const QRect rect = list->view()->visualRect(list->view()->model()->index(modelRow, 0));
    // Sent to the viewport, because visualRect() gives viewport coordinates.
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, rect.center());
}

TEST(ListView, SectionsRowsAndEmptyState)
{
    ListView list;
    list.resize(400, 300);
    list.setEmptyStateText("No snippets");
    list.show();
    EXPECT_TRUE(list.findChild<QLabel *>("emptyState")->isVisible());
    // Each section is given as header, footer and rows. The second has neither header nor footer,
    // so its rows follow directly.
    list.setSections({{"Recent", "Used lately", {row("one", "first line")}},
                      {QString(), QString(), {row("two"), row("three")}}});
    // Counts the caller's rows only, which makes three, while the model below has five.
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_FALSE(list.findChild<QLabel *>("emptyState")->isVisible());
    // Header, one, footer, two, three.
    EXPECT_EQ(list.view()->model()->rowCount(), 5);
    // valueAt takes a model row: 0 is the header and gives an invalid value, 1 is the first real
    // row.
    EXPECT_FALSE(list.valueAt(0).isValid()) << "a header is no row";
    EXPECT_EQ(list.valueAt(1).toString(), "one");
    QVariant activated;
    QObject::connect(&list, &ListView::rowActivated, [&](const QVariant &v) { activated = v; });
    clickRow(&list, "two");
    EXPECT_EQ(activated.toString(), "two");
}

// A row's height has to come from the factory's widget, so the cell is fixed at 56 and the row's
// rectangle must match it exactly.
TEST(ListView, ARowWithAWidgetOfItsOwnIsAsTallAsTheWidget)
{
    ListView list;
    list.resize(400, 300);
    list.setRowWidgetFactory([](const ListView::Row &row, QWidget *parent) {
        auto *cell = new QLabel(row.title, parent);
        cell->setFixedHeight(56);
        return cell;
    });
    list.setSections({{QString(), QString(), {row("one"), row("two")}}});
    list.show();
    QCoreApplication::processEvents();
    QListView *view = list.view();
    for (int i = 0; i < 2; ++i) {
        const QModelIndex index = view->model()->index(i, 0);
        EXPECT_EQ(view->visualRect(index).height(), 56) << i;
        ASSERT_NE(view->indexWidget(index), nullptr);
        EXPECT_TRUE(view->indexWidget(index)->isVisible()) << i;
    }
}

// Both ways to an action use the same provider and number its list from 0: triggerAction with 1
// reaches "Delete", and hoverAction0 is "Edit". Each callback receives the value of its row.
TEST(ListView, RowActionsFromTheMenuAndTheHoverButtons)
{
    ListView list;
    list.resize(400, 300);
    list.show();
    QStringList log;
    list.setRowActionsProvider([&](const QVariant &) {
        return QList<ListView::RowAction> {
            {"Edit", "pencil", false, [&](const QVariant &v) { log << "edit " + v.toString(); }},
            {"Delete", "trash", true, [&](const QVariant &v) { log << "delete " + v.toString(); }},
        };
    });
    list.setSections({{QString(), QString(), {row("a"), row("b")}}});
    list.triggerAction("a", 1);
    EXPECT_EQ(log, QStringList({"delete a"}));

    const QRect rect
        = list.view()->visualRect(list.view()->model()->index(list.modelRowOf("b"), 0));
    // A move with no button held, sent straight to the viewport, so that hovering does not depend
    // on where the real pointer is.
    QMouseEvent move(QEvent::MouseMove, QPointF(rect.center()), QPointF(rect.center()),
                     list.view()->viewport()->mapToGlobal(QPointF(rect.center())), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.view()->viewport(), &move);
    auto *hover = list.findChild<QWidget *>("rowHoverActions");
    ASSERT_TRUE(hover->isVisible());
    QTest::mouseClick(hover->findChild<QToolButton *>("hoverAction0"), Qt::LeftButton);
    // The log is never cleared, so this also shows that "delete a" ran just once.
    EXPECT_EQ(log, QStringList({"delete a", "edit b"}));
}

// Rows answered by a model of the caller's: the values come from it, the empty state and the
// hover buttons follow its changes, and the actions reach the row under the pointer.
TEST(ListView, RowsFromAModelOfTheCallers)
{
    // Answers the list's value role with the display text. A plain QStringListModel has nothing
    // for that role, and valueAt and modelRowOf would find no values.
    class Values : public QStringListModel
    {
    public:
        using QStringListModel::QStringListModel;
        QVariant data(const QModelIndex &index, int role) const override
        {
            return QStringListModel::data(index,
                                          role == ListView::valueRole ? Qt::DisplayRole : role);
        }
    };
    ListView list;
    list.resize(400, 300);
    list.setEmptyStateText("No snippets");
    list.show();
    Values model;
    QStyledItemDelegate delegate;
    list.setRowModel(&model, &delegate);
    // The model is still empty here. Later the placeholder must come and go on the model's own
    // signals, as nothing on the list is called.
    EXPECT_TRUE(list.findChild<QLabel *>("emptyState")->isVisible());
    model.setStringList({"a", "b", "c"});
    EXPECT_FALSE(list.findChild<QLabel *>("emptyState")->isVisible());
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.valueAt(2).toString(), "c");
    // There are no headers in a caller's model, so "b" sits at its own index, 1.
    EXPECT_EQ(list.modelRowOf("b"), 1);

    QStringList log;
    list.setRowActionsProvider([&](const QVariant &) {
        return QList<ListView::RowAction> {
            {"Delete", "trash", true, [&](const QVariant &v) { log << "delete " + v.toString(); }},
        };
    });
    // An index of the caller's model can be given to the view directly, which holds only while no
    // proxy model stands between them.
    const QRect rect = list.view()->visualRect(model.index(1, 0));
    QMouseEvent move(QEvent::MouseMove, QPointF(rect.center()), QPointF(rect.center()),
                     list.view()->viewport()->mapToGlobal(QPointF(rect.center())), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.view()->viewport(), &move);
    auto *hover = list.findChild<QWidget *>("rowHoverActions");
    ASSERT_TRUE(hover->isVisible());
    QTest::mouseClick(hover->findChild<QToolButton *>("hoverAction0"), Qt::LeftButton);
    EXPECT_EQ(log, QStringList({"delete b"}));
    // A removed row takes its hover buttons along.
    model.removeRows(1, 1);
    // Row 1 was "b", the row under the pointer. Buttons left standing would offer an action for a
    // row that no longer exists.
    EXPECT_FALSE(hover->isVisible());
    model.setStringList({});
    EXPECT_TRUE(list.findChild<QLabel *>("emptyState")->isVisible());
}

// The recent items come first and the full list after them, so "Code" is shown twice. Search
// narrows both parts, the add button hands over the search text, and a click reports the item and
// makes it the selected one.
TEST(SelectionList, SearchRecentAddAndSelect)
{
    Window window;
    auto *selection = new SelectionListViewController;
    selection->setItems({"Work", "Personal", "Code"});
    selection->setRecentItems({"Code"}, "Recent");
    selection->setSelectedItem("Work");
    QString added;
    selection->setAddHandler([&](const QString &text) { added = text; });
    QString chosen;
    selection->setSelectionHandler([&](const QString &item) { chosen = item; });
    window.setRootViewController(new NavigationController(selection));
    window.resize(400, 500);
    window.makeKeyAndVisible();
    EXPECT_EQ(selection->shownItems(), QStringList({"Code", "Work", "Personal", "Code"}));
    QTest::keyClicks(window.findChild<QLineEdit *>("selectionSearchField"), "o");
    // Work, Personal and Code all contain an "o", so nothing drops out yet. The "r" typed next
    // makes it "or", which only "Work" contains.
    EXPECT_EQ(selection->shownItems(), QStringList({"Code", "Work", "Personal", "Code"}));
    QTest::keyClicks(window.findChild<QLineEdit *>("selectionSearchField"), "r");
    EXPECT_EQ(selection->shownItems(), QStringList({"Work"}));
    QTest::mouseClick(window.findChild<QToolButton *>("addButton"), Qt::LeftButton);
    // With an add handler set, the button passes on what is in the search field.
    EXPECT_EQ(added, "or");
    // Brings the filtered rows back; otherwise clickRow would not find "Personal".
    window.findChild<QLineEdit *>("selectionSearchField")->clear();
    clickRow(selection->listView(), "Personal");
    EXPECT_EQ(chosen, "Personal");
    EXPECT_EQ(selection->selectedItem(), "Personal");
}

// A pushed list is popped by a choice, a presented one takes its sheet away, and one told not to
// dismiss stays. The choice is reported in all three cases.
TEST(SelectionList, AChoiceLeavesThePushedOrPresentedListUnlessTold)
{
    Window window;
    auto *root = new ViewController;
    auto *stack = new NavigationController(root);
    window.setRootViewController(stack);
    window.resize(400, 500);
    window.makeKeyAndVisible();
    using Item = SelectionListViewController::Item;
    const QList<Item> items {{"Alpha", "the first", "plus", QIcon()}, {"Beta", "", "", QIcon()}};

    QStringList chosen;
    auto *pushed = new SelectionListViewController;
    pushed->setItemList(items);
    pushed->setItemDidSelect([&](const QString &title) { chosen << title; });
    stack->pushViewController(pushed);
    clickRow(pushed->listView(), "Beta");
    EXPECT_EQ(chosen, QStringList({"Beta"}));
    EXPECT_EQ(stack->topViewController(), root);

    // Staying: the list is kept for what the caller pushes next.
    auto *staying = new SelectionListViewController;
    staying->setItemList(items);
    staying->setShouldDismissOnSelect(false);
    staying->setShowSearchBar(false);
    staying->setItemDidSelect([&](const QString &title) { chosen << title; });
    stack->pushViewController(staying);
    // isVisibleTo asks about the field relative to the list, so the result does not depend on
    // whether the window is on screen.
    EXPECT_FALSE(staying->searchField()->isVisibleTo(staying));
    clickRow(staying->listView(), "Alpha");
    EXPECT_EQ(stack->topViewController(), staying);
    // This list did not leave by itself, so it is taken off before the root presents the next one.
    stack->popViewController(false);

    auto *presented = new SelectionListViewController;
    presented->setItemList(items);
    presented->setItemDidSelect([&](const QString &title) { chosen << title; });
    // The list is the only screen of its own stack. There is nothing to pop, so the choice has to
    // dismiss the whole sheet.
    auto *sheet = new NavigationController(presented);
    sheet->setModalPresentationStyle(ViewController::PresentationStyle::Sheet);
    ASSERT_TRUE(root->present(sheet, false));
    clickRow(presented->listView(), "Alpha");
    ASSERT_TRUE(waitWithDeletes([&]() { return root->presentedViewController() == nullptr; }));
    // In order: the pushed list, the staying one and the presented one.
    EXPECT_EQ(chosen, QStringList({"Beta", "Alpha", "Alpha"}));
}

// Icon size and image placement are set after the items, so they have to reach rows whose data was
// given before.
TEST(SelectionList, ItemsShowTheirDetailAndImageAtTheSizeAsked)
{
    SelectionListViewController list;
    list.resize(300, 400);
    list.setRecent({{"Beta", "", "", QIcon()}});
    list.setSectionTitles("Recent", "All");
    // An item is given as title, detail, image name and icon; the detail becomes the row's
    // subtitle.
    list.setItemList({{"Alpha", "the first", "folder", QIcon()}, {"Beta", "", "", QIcon()}});
    list.setIconSize(24);
    list.setShowImageAsSecondary(true);
    const QList<ListView::Section> sections = list.listView()->sections();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].header, "Recent");
    EXPECT_EQ(sections[1].header, "All");
    const ListView::Row alpha = sections[1].rows[0];
    EXPECT_EQ(alpha.subtitle, "the first");
    EXPECT_EQ(alpha.imageName, "folder");
    EXPECT_EQ(alpha.imageSize, 24);
    EXPECT_TRUE(alpha.secondaryImage);
    // The search narrows the items it was given, the recent ones with them.
    QTest::keyClicks(list.searchField(), "alp");
    // "alp" finds "Alpha", so case does not matter. "Beta" drops out of both the recent part and
    // the full list, leaving one title of three.
    EXPECT_EQ(list.shownItems(), QStringList({"Alpha"}));
    EXPECT_EQ(list.filteredItems().size(), 1);
}

// With a prompt set, the add button asks for the text in a dialog, and what is entered counts as a
// choice that closes the list. Three spaces are ignored and the list stays; " Home " is handed on
// with its spaces.
TEST(SelectionList, TheAddButtonHandsOnANewEntryUntrimmedAndIgnoresABlankOne)
{
    Window window;
    auto *root = new ViewController;
    auto *stack = new NavigationController(root);
    window.setRootViewController(stack);
    window.resize(400, 500);
    window.makeKeyAndVisible();
    auto *list = new SelectionListViewController;
    list->setItems({"Work"});
    Dialogs::Prompt prompt;
    prompt.message = "New entry";
    prompt.actionTitle = "Add";
    prompt.cancelTitle = "Cancel";
    list->setAddPrompt(prompt);
    list->showAddButton();
    QStringList chosen;
    list->setItemDidSelect([&](const QString &title) { chosen << title; });
    stack->pushViewController(list);
    // Plays one full round of the prompt: open, fill, confirm, and wait until it is gone so that
    // the next round can present again. A failed assertion in here leaves the lambda, not the
    // test.
    const auto enter = [&](const QString &text) {
        QTest::mouseClick(window.findChild<QToolButton *>("addButton"), Qt::LeftButton);
        QLineEdit *field = nullptr;
        ASSERT_TRUE(waitWithDeletes([&]() {
            // Looked up anew on each pass, since the field may not be there or not be visible at
            // first. It is used below only once both hold.
            field = window.findChild<QLineEdit *>("alertTextField0");
            return field && field->isVisible();
        }));
        field->setText(text);
        QTest::mouseClick(window.findChild<QAbstractButton *>("alertButton0"), Qt::LeftButton);
        ASSERT_TRUE(waitWithDeletes([&]() { return stack->presentedViewController() == nullptr; }));
    };
    enter("   ");
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(stack->topViewController(), list);
    enter(" Home ");
    EXPECT_EQ(chosen, QStringList({" Home "}));
    EXPECT_EQ(stack->topViewController(), root);
}

// The selection is reported in item order and not in the order of the taps: "c" was selected
// first, yet tapping "a" gives [a, c]. A tap on "c" then removes it.
TEST(MultipleSelectionList, TapsToggleInItemOrder)
{
    MultipleSelectionListViewController controller;
    controller.resize(300, 300);
    controller.setItems({"a", "b", "c"});
    controller.setSelectedItems({"c"});
    controller.show();
    QStringList changed;
    QObject::connect(&controller, &MultipleSelectionListViewController::selectionChanged,
                     [&](const QStringList &s) { changed = s; });
    // Rows are told apart by position.
    clickRow(controller.listView(), 0);
    EXPECT_EQ(changed, QStringList({"a", "c"}));
    clickRow(controller.listView(), 2);
    EXPECT_EQ(controller.selectedItems(), QStringList({"a"}));
}

// The selection is a set of positions, so two items with the same title can be selected
// separately, and a position without an item is kept as it was given.
TEST(MultipleSelectionList, EqualItemsAreSeparateRowsAndUnknownPositionsStay)
{
    MultipleSelectionListViewController controller;
    controller.resize(300, 300);
    // Given before there are any items, so the title has to be remembered. Once the items arrive
    // it matches positions 0 and 2, and both are selected.
    controller.setSelectedItems({"x"});
    controller.setItems({"x", "y", "x"});
    EXPECT_EQ(controller.selectedIndexes(), std::set<int>({0, 2})) << "titles given first";
    // Only 1 has a row; 7 and -3 lie outside the three items.
    controller.setSelectedIndexes({1, 7, -3});
    controller.setShowsSelectionCircles(true);
    controller.show();
    clickRow(controller.listView(), 2);
    // The tap adds 2 and leaves the rest alone. Of the four positions only 1 and 2 have items, so
    // the titles below are "y" and "x".
    EXPECT_EQ(controller.selectedIndexes(), std::set<int>({-3, 1, 2, 7}));
    EXPECT_EQ(controller.selectedItems(), QStringList({"y", "x"}));
    clickRow(controller.listView(), 1);
    // A second kind of tap: 1 was selected, so it goes, while the positions without rows survive
    // again.
    EXPECT_EQ(controller.selectedIndexes(), std::set<int>({-3, 2, 7}));
}

// Shown rows have one hairline between each neighbouring pair: four rows have 3, two have 1, and
// none have 0. Hiding a row must not leave its line behind.
TEST(Form, HiddenRowsTakeTheirHairlinesAlong)
{
    FormSection section;
    QList<QWidget *> rows;
    for (int i = 0; i < 4; ++i) {
        // addRow returns the widget by which the row is later hidden and shown.
        rows.append(section.addRow(new QLabel(QString::number(i))));
    }
    section.show();
    // The hairlines that are shown, as the rows between them: one between each two shown rows.
    const auto hairlines = [&] {
        int shown = 0;
        for (QFrame *frame : section.findChildren<QFrame *>()) {
            // QLabel is itself a QFrame, so the rows' own labels turn up in the search and have to
            // be left out, as do frames that carry an object name.
            if (frame->objectName().isEmpty() && !qobject_cast<QLabel *>(frame)
                && frame->isVisible()) {
                ++shown;
            }
        }
        return shown;
    };
    EXPECT_EQ(hairlines(), 3);
    section.setRowHidden(rows[0], true);
    section.setRowHidden(rows[2], true);
    EXPECT_EQ(section.visibleRowCount(), 2);
    EXPECT_EQ(hairlines(), 1);
    EXPECT_FALSE(rows[0]->isVisible());
    section.setRowHidden(rows[1], true);
    section.setRowHidden(rows[3], true);
    EXPECT_EQ(section.visibleRowCount(), 0);
    EXPECT_EQ(hairlines(), 0);
    section.setRowHidden(rows[0], false);
    section.setRowHidden(rows[3], false);
    // Rows 0 and 3 become neighbours because the two between them are still hidden, so exactly one
    // line separates them.
    EXPECT_EQ(hairlines(), 1);
    EXPECT_TRUE(rows[3]->isVisible());
}

// Puts one of each form block into a section and a pair of buttons into a second one, then works
// each block through the widget a user would touch.
TEST(Form, BlocksReportTheirValuesAndButtonsCanBeDisabled)
{
    FormView form;
    form.resize(420, 640);
    auto *section = form.addSection(new FormSection("Snippet", "Shown in the list"));
    auto *name = new FormTextField("Name", "Required");
    section->addRow(name);
    auto *editor = new FormTextEditor("Type the template");
    section->addRow(editor);
    auto *picker = new FormPicker("Format");
    picker->addOption("Plain text", "plaintext");
    picker->addOption("Markdown", "markdown");
    section->addRow(picker);
    auto *toggle = new FormSwitch("Quick access");
    section->addRow(toggle);
    auto *date = new FormDatePicker("Date", FormDatePicker::Mode::Date);
    section->addRow(date);
    auto *link = new FormNavigationLink("Tags", "3");
    section->addRow(link);
    auto *actions = form.addSection(new FormSection);
    auto *save = new FormButton("Save");
    auto *remove = new FormButton("Delete", true);
    actions->addRow(save);
    actions->addRow(remove);
    form.show();

    // The header is turned into capitals for display, while the footer stays as written.
    EXPECT_EQ(section->header(), "SNIPPET");
    EXPECT_EQ(section->footer(), "Shown in the list");
    EXPECT_EQ(name->lineEdit()->placeholderText(), "Required");
    EXPECT_EQ(editor->placeholderText(), "Type the template");
    QTest::keyClicks(name->lineEdit(), "Greeting");
    EXPECT_EQ(name->text(), "Greeting");
    picker->setCurrentValue("markdown");
    EXPECT_EQ(picker->currentValue().toString(), "markdown");
    // A value that matches no option is ignored, and the earlier choice stays.
    picker->setCurrentValue("unknown");
    EXPECT_EQ(picker->currentValue().toString(), "markdown");
    bool switched = false;
    QObject::connect(toggle, &FormSwitch::toggled, [&](bool on) { switched = on; });
    // The click goes to the inner switch, while the signal is expected from the row around it.
    QTest::mouseClick(toggle->toggle(), Qt::LeftButton);
    EXPECT_TRUE(switched);
    int opened = 0;
    QObject::connect(link, &QAbstractButton::clicked, [&]() { ++opened; });
    // The link row is a button itself, so it is clicked directly.
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    int saves = 0;
    QObject::connect(save, &QAbstractButton::clicked, [&]() { ++saves; });
    // Disabled after the slot is connected, so a count of 0 shows that the click was swallowed and
    // not that nobody listened.
    save->setEnabled(false);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(remove->isDestructive());
    // Checks only that the whole form can be rendered and written to a file; the picture is not
    // compared with anything.
    EXPECT_TRUE(Screenshot::save(&form, "/tmp/quillary-form.png"));
}

} // namespace
