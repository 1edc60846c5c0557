/*
 * Checks the list that assigns one tag to any number of snippets, from marking rows to what ends
 * up in the library. Toggling changes marks in the view model only; save() compares them with the
 * last saved state, writes the differences and makes the result the new starting point. Refused or
 * failed writes are reported in an alert, after which the marks again show what the library holds.
 * The last test runs the same path through a window, where leaving the screen does the saving.
 */
#include "TagsTestSupport.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Screens/TagsSnippetsListView.h"
#include "Quillary/Screens/TagsSnippetsListViewModel.h"

#include "Platform/UI/ListView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

#include <QListView>
#include <QTest>

#include <qcoro/qcorotask.h>

using namespace quillary;
using tagstest::makeSnippet;

namespace {

// The tag under test is "work". Alpha and Charlie carry it as "Work" and "WORK", Bravo has no tags
// and Delta has another one, so matching by case, adding and removing all have a snippet to act
// on.
class TagsSnippetsListTest : public tagstest::TagsFixture
{
protected:
    // The order matters: the base creates the empty library, openLibrary creates the repositories
    // the model refers to, and load() takes the starting marks from them.
    void SetUp() override
    {
        TagsFixture::SetUp();
        openLibrary({makeSnippet("a", "Alpha", QStringList {"Work", "z"}, QStringLiteral("Office")),
                     makeSnippet("b", "Bravo"), makeSnippet("c", "Charlie", QStringList {"WORK"}),
                     makeSnippet("d", "Delta", QStringList {"home"}, QStringLiteral("Home"))});
        // The library screens' filter plays no part in this list.
        repository->setSelectedTags({"home"});
        model = std::make_unique<TagsSnippetsListViewModel>(QStringLiteral("work"), *repository,
                                                            *tags, alerts);
        model->load();
    }

    // Follows the order of the rows, which is by name, so expected ids must be listed that way.
    QStringList checkedIds() const
    {
        QStringList ids;
        for (const SnippetCheckboxEntry &entry : model->snippets().value()) {
            if (entry.isChecked) {
                ids.append(entry.snippet.id);
            }
        }
        return ids;
    }

    // An unchanged version shows that a record was not written, even where its tags would look the
    // same. The id must exist, as the result is dereferenced unchecked.
    qint64 versionOf(const QString &id) { return repository->snippet(id)->version; }

    // Null once a test has moved it into a screen, so checkedIds() cannot be used after that.
    std::unique_ptr<TagsSnippetsListViewModel> model;
};

TEST_F(TagsSnippetsListTest, ListsTheWholeLibraryMarkedWhereTheTagIsInAnyCase)
{
    QStringList names;
    for (const SnippetCheckboxEntry &entry : model->snippets().value()) {
        names.append(entry.snippet.name);
    }
    EXPECT_EQ(names, (QStringList {"Alpha", "Bravo", "Charlie", "Delta"}));
    EXPECT_EQ(checkedIds(), (QStringList {"a", "c"}));
    EXPECT_EQ(model->selectedSnippets().value(), (QSet<QString> {"a", "c"}));
}

TEST_F(TagsSnippetsListTest, SavingWritesOnlyWhatChangedSinceTheLastSave)
{
    const qint64 deltaVersion = versionOf(QStringLiteral("d"));
    model->toggleSnippet(QStringLiteral("b"));
    model->toggleSnippet(QStringLiteral("a"));
    // Marked, then unmarked again: nothing to write for it.
    model->toggleSnippet(QStringLiteral("d"));
    model->toggleSnippet(QStringLiteral("d"));
    // Maps a snippet id to the mark it should get: true adds the tag, false removes it. "d" was
    // toggled twice and is back at its starting mark, so it is absent.
    EXPECT_EQ(model->changes(), (QHash<QString, bool> {{"a", false}, {"b", true}}));
    QCoro::waitFor(model->save());

    // A newly marked snippet gets the tag as the model spells it. Removal ignores case, so "a"
    // loses "Work" and keeps "z", while the untouched "c" keeps its own spelling.
    EXPECT_EQ(storedTagsOf("b"), QStringList {"work"});
    EXPECT_EQ(storedTagsOf("a"), QStringList {"z"});
    EXPECT_EQ(storedTagsOf("c"), QStringList {"WORK"});
    EXPECT_EQ(versionOf(QStringLiteral("d")), deltaVersion);
    EXPECT_TRUE(alerts.errorAlerts.empty());
    EXPECT_TRUE(model->changes().isEmpty());

    // Leaving again without changes writes nothing, and the store still tells the screens.
    const size_t before = changesets.size();
    const qint64 bravoVersion = versionOf(QStringLiteral("b"));
    QCoro::waitFor(model->save());
    // Saving without changes still publishes one changeset, with no updates in it.
    ASSERT_EQ(changesets.size(), before + 1);
    EXPECT_TRUE(changesets.back().updates.isEmpty());
    EXPECT_EQ(versionOf(QStringLiteral("b")), bravoVersion);
}

TEST_F(TagsSnippetsListTest, AReadOnlySharedSnippetIsRefusedWhileTheOthersAreWritten)
{
    permissions->readOnly.insert(QStringLiteral("c"));
    // "c" starts out marked, so this asks for a removal, while the next toggle asks for an
    // addition to "b".
    model->toggleSnippet(QStringLiteral("c"));
    model->toggleSnippet(QStringLiteral("b"));
    QCoro::waitFor(model->save());

    EXPECT_EQ(storedTagsOf("b"), QStringList {"work"});
    EXPECT_EQ(storedTagsOf("c"), QStringList {"WORK"});
    // Reloaded: the refused snippet shows what it carries, the written one its new mark.
    EXPECT_EQ(checkedIds(), (QStringList {"a", "b", "c"}));
    EXPECT_TRUE(model->changes().isEmpty());
    // One alert for the whole save, although part of it succeeded.
    ASSERT_EQ(alerts.errorAlerts.size(), 1u);
    EXPECT_EQ(alerts.errorAlerts[0].message,
              LocalizedStrings::tags::manager::error::noPermission());
    EXPECT_TRUE(alerts.errorAlerts[0].hasError);
    EXPECT_TRUE(logged(QStringLiteral("Failed to save changes: ")));
}

TEST_F(TagsSnippetsListTest, AWriteTheStoreRefusesIsReportedAndTheListReloaded)
{
    makeNewerModel(QStringLiteral("b"));
    model->toggleSnippet(QStringLiteral("b"));
    model->toggleSnippet(QStringLiteral("d"));
    QCoro::waitFor(model->save());
    // The new tag is appended, so the existing "home" stays first.
    EXPECT_EQ(storedTagsOf("d"), (QStringList {"home", "work"}));
    // Still no tag list at all, which is not the same as an empty one: the failed write left the
    // record alone.
    EXPECT_FALSE(storedTagsOf("b").has_value());
    EXPECT_EQ(checkedIds(), (QStringList {"a", "c", "d"}));
    ASSERT_EQ(alerts.errorAlerts.size(), 1u);
    EXPECT_EQ(alerts.errorAlerts[0].message,
              LocalizedStrings::tags::manager::error::couldNotAction(
                  LocalizedStrings::tags::manager::error::applyAllChanges()));
}

TEST_F(TagsSnippetsListTest, ClicksMarkRowsAndLeavingTheScreenSaves)
{
    // The screen takes over the model, so from here on the state is read from the view and the
    // library.
    auto *screen = new TagsSnippetsListView(std::move(model));
    screen->setTitle(QStringLiteral("work"));
    auto *navigation = new platform::NavigationController(new platform::ViewController);
    navigation->pushViewController(screen);
    platform::Window window;
    window.setRootViewController(navigation);
    window.resize(400, 500);
    window.show();
    QCoreApplication::processEvents();

    QListView *view = screen->listView()->view();
    ASSERT_EQ(view->model()->rowCount(), 4);
    // Row 1 is Bravo, the snippet without tags.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(1, 0)).center());
    EXPECT_EQ(view->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // The click changes the mark only; nothing is written while the screen is open.
    EXPECT_FALSE(storedTagsOf("b").has_value());
    navigation->popViewController();
    // Read right after the pop with no events processed in between, so the save must have reached
    // the library by the time the pop returns.
    EXPECT_EQ(storedTagsOf("b"), QStringList {"work"});
}

} // namespace
