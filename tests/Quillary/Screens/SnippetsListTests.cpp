/*
 * Checks the snippets list from its smallest parts up to the whole screen. The first tests call
 * the static filter functions and the text functions on plain values, then one cell and the empty
 * view are tried on their own. The fixture tests open a real store, show the list in a window and
 * change the store, the filter or the settings to see what the rows become. Inserts and updates
 * reach the list through a manually driven queue, so a test must run or advance that queue before
 * it looks. Posted reloads, a new collection and newly selected tags act at once.
 */
#include "DetailsTestSupport.h"

#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Foundation/StringsBundle.h"
#include "Quillary/Placeholders/SnippetShareStateProtocol.h"
#include "Quillary/Screens/NoSnippetsView.h"
#include "Quillary/Screens/SnippetRowsModel.h"
#include "Quillary/Screens/SnippetTableViewCell.h"
#include "Quillary/Screens/SnippetsListHost.h"
#include "Quillary/Screens/SnippetsViewController.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SettingsRepository.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetListMode.h"
#include "Quillary/Store/SnippetsRepository.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Persistence/PersistenceError.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Appearance.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/Window.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

using namespace quillary;

namespace {

// Two absent arguments mean no collection and no tag list, which differs from an empty tag list.
// lowercasedName is stored on its own, so whoever changes the name later must set it again as
// well.
SnippetEntity makeSnippet(const QString &id, const QString &name,
                          std::optional<QString> collection = std::nullopt,
                          std::optional<QStringList> tags = std::nullopt)
{
    SnippetEntity snippet;
    snippet.id = id;
    snippet.name = name;
    snippet.lowercasedName = name.toLower();
    // The line break matters: the excerpt cases expect it to come out as a space, "Line one line
    // two".
    snippet.storedTemplate = QStringLiteral("Line one\nline two");
    snippet.storedTemplatePlainText = snippet.storedTemplate;
    snippet.collection = std::move(collection);
    snippet.tags = std::move(tags);
    // One fixed instant for every snippet, so no result hangs on the clock and the dates never
    // tell two snippets apart.
    snippet.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    snippet.lastUpdateAt = snippet.createdAt;
    return snippet;
}

// Keeps the order of the snippets, so comparing two results checks the sorting as well as which
// snippets are there.
QStringList names(const std::vector<SnippetEntity> &snippets)
{
    QStringList result;
    for (const SnippetEntity &snippet : snippets) {
        result.append(snippet.name);
    }
    return result;
}

// Looked up by key like the text under test, so the expectations hold whatever wording the string
// table has.
QString notSet()
{
    return StringsBundle::localizedString(QStringLiteral("addSnippet.notSetItem"), {});
}

QString allCollections()
{
    return StringsBundle::localizedString(QStringLiteral("snippets.collections.all"), {});
}

// Shares exactly the snippets whose ids it is given.
class ShareState : public SnippetShareStateProtocol
{
public:
    bool canUpdate(const SnippetEntity &) override { return true; }
    bool isShared(const SnippetEntity &snippet) override { return shared.count(snippet.id) > 0; }
    std::set<QString> shared;
};

using detailstest::RefusingRepository;

// Stands in for the navigation around the list: it only writes down what it was asked for, so a
// test can check the request without another screen opening.
class Host : public SnippetsListHost
{
public:
    void showSnippetDetails(SnippetsViewController &, const QString &id) override
    {
        shownDetails.append(id);
    }
    void presentAddSnippet(SnippetsViewController &,
                           const std::optional<QString> &collection) override
    {
        // The optional is stored whole, so a test can tell a request without a collection from one
        // that names it.
        addedWith.push_back(collection);
    }
    QStringList shownDetails;
    std::vector<std::optional<QString>> addedWith;
};

// A real library in a temporary folder, its repositories, and a list over them in a window.
class SnippetsListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoreDatabase::Environment environment;
        // The database gets the addresses of the fixture's own queue and notification center. A
        // test can therefore decide when queued work runs, and both objects must outlive the
        // database.
        environment.queue = &queue;
        environment.notificationCenter = &center;
        environment.isApplicationActive = [] { return true; };
        database = std::make_unique<CoreDatabase>(environment);
    }

    void TearDown() override
    {
        // The order matters. The list in the window was built over the repository, and the
        // repository over the database, so each goes before what it uses.
        window.reset();
        // Qt leaves objects passed to deleteLater until an event loop handles them, and none is
        // running here. Sending those events now destroys leftover widgets while the repository
        // still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        repository.reset();
        database.reset();
    }

    // The type argument lets a test put in a repository that behaves differently, such as one that
    // refuses deletions. It has to derive from SnippetsRepository, since the member that holds it
    // is of that type.
    template<typename Repository = SnippetsRepository>
    void openLibrary(const std::vector<SnippetEntity> &seed)
    {
        repository = std::make_unique<Repository>(*database, sharedSettings);
        if (!seed.empty()) {
            repository->insert(seed, true);
        }
    }

    // Needs openLibrary first, because it dereferences the repository. The list is handed to the
    // navigation controller and so to the window, which TearDown resets; the returned reference
    // must not be used after that.
    SnippetsViewController &showList(std::optional<QString> collection = std::nullopt)
    {
        SnippetsViewController::Services services {*repository, settings,     queue,  &shareState,
                                                   &alerts,     std::nullopt, &center};
        auto *list = new SnippetsViewController(std::move(services));
        list->setHost(&host);
        // Set before the window shows, so the first rows on screen are already those of the
        // collection.
        list->setCollection(collection);
        window = std::make_unique<platform::Window>();
        window->setRootViewController(new platform::NavigationController(list));
        window->resize(420, 640);
        window->show();
        QCoreApplication::processEvents();
        // Connected last, so the reloads that come from building and showing the list are not
        // counted.
        QObject::connect(list, &SnippetsViewController::reloaded, [this]() { ++reloads; });
        return *list;
    }

    // Members are destroyed in reverse order. The folder, the queue and the notification center
    // stand ahead of the database that uses them, so they would still outlive it without the
    // resets in TearDown.
    testsupport::TempContainer container;
    ManualDispatchQueue queue;
    platform::NotificationCenter center;
    std::unique_ptr<CoreDatabase> database;
    std::shared_ptr<SharedSettingsRepository> sharedSettings
        = std::make_shared<SharedSettingsRepository>(platform::UserDefaults::inMemory());
    std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::inMemory();
    SettingsRepository settings {defaults};
    std::unique_ptr<SnippetsRepository> repository;
    ShareState shareState;
    AlertService alerts;
    Host host;
    std::unique_ptr<platform::Window> window;
    // Counts reloads since showList returned. Tests note the value and compare the difference, as
    // their earlier steps may have reloaded too.
    int reloads = 0;
};

// Small library shared by the filter and list tests. Its names are in alphabetical order, so the
// expected lists read in library order and positions can be named: Bravo is row 1 of 6. It is
// const, so a test that edits a snippet works on a copy.
const std::vector<SnippetEntity> &filterLibrary()
{
    // The entries sit at the edges of the rules: one collection in two spellings, a longer name
    // that begins with the same letters, tags in either case, and both kinds of untagged snippet,
    // with no list (Charlie) and with an empty one (Delta).
    static const std::vector<SnippetEntity> library {
        makeSnippet("1", "Alpha", QStringLiteral("work"), QStringList {"a"}),
        makeSnippet("2", "Bravo", QStringLiteral("WORK"), QStringList {"B"}),
        makeSnippet("3", "Charlie", std::nullopt, std::nullopt),
        makeSnippet("4", "Delta", QStringLiteral("Home"), QStringList {}),
        makeSnippet("5", "Echo", QStringLiteral("Workshop"), QStringList {"c", "A"}),
        makeSnippet("6", "Foxtrot", std::nullopt, QStringList {"b"}),
    };
    return library;
}

TEST(SnippetsListFilter, KeepsTheCollectionIgnoringCaseAndAnySelectedTag)
{
    struct Case
    {
        std::optional<QString> collection;
        QStringList tags;
        QStringList expected;
    };
    // Collection and tags must both hold. With "work" and "B", Alpha is in the collection but has
    // only "a", and Foxtrot has "b" but no collection, which leaves Bravo. With "a" and "b", Echo
    // passes through its "A".
    const std::vector<Case> cases {
        {std::nullopt, {}, {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"}},
        // Another spelling of the name matches; a longer name and no collection do not.
        {QStringLiteral("Work"), {}, {"Alpha", "Bravo"}},
        // Any one selected tag is enough, whatever its case; untagged snippets and an empty tag
        // list fail.
        {std::nullopt, {"a", "b"}, {"Alpha", "Bravo", "Echo", "Foxtrot"}},
        {QStringLiteral("work"), {"B"}, {"Bravo"}},
        {QStringLiteral("Nowhere"), {}, {}},
        {std::nullopt, {"zzz"}, {}},
    };
    for (const Case &test : cases) {
        EXPECT_EQ(names(SnippetsViewController::filteredSnippets(filterLibrary(), test.collection,
                                                                 test.tags)),
                  test.expected)
            << test.collection.value_or("(all)").toStdString() << " "
            << test.tags.join(',').toStdString();
    }
}

// Keys carried over from the list before a change are the keys the list now would make anew.
TEST(SnippetsListFilter, KeysCarriedOverAcrossAChangeAreTheKeysMadeAnew)
{
    std::vector<SnippetEntity> library;
    // Padding the number keeps name order and index order the same. The tags repeat every seven
    // snippets, so neighbours differ and a key taken from the row next door shows up: snippet 10
    // is "S010" with "T3", snippet 11 has "T4".
    for (int i = 0; i < 300; ++i) {
        library.push_back(
            makeSnippet(QString::number(i), QStringLiteral("S%1").arg(i, 3, 10, QChar(u'0')),
                        QStringLiteral("Work"), QStringList {QStringLiteral("T%1").arg(i % 7)}));
    }
    using Change = std::function<void(std::vector<SnippetEntity> &)>;
    // Each change edits a copy of the library in place; the text names the case in a failure
    // message.
    struct Case
    {
        const char *what;
        Change change;
    };
    // The first three edits touch a single field and leave id, dates and position alone, so a key
    // may be carried over only if the field itself is still the same.
    const std::vector<Case> cases {
        {"tags changed without a new version",
         [](auto &all) { all[10].tags = QStringList {QStringLiteral("New")}; }},
        {"collection changed without a new update date",
         [](auto &all) { all[20].collection = QStringLiteral("Home"); }},
        {"tags taken away", [](auto &all) { all[30].tags.reset(); }},
        {"a new one in front",
         [](auto &all) {
             // Shifts every old snippet by one, so old index i has to be found at i + 1.
             all.insert(all.begin(),
                        makeSnippet("new", "A", QStringLiteral("Home"), QStringList {"X"}));
         }},
        {"one moved to the end",
         [](auto &all) {
             // Copied out before the erase, which would otherwise destroy it. It goes from index 5
             // to the end with another collection, so finding it again by id is not enough to
             // reuse its key.
             SnippetEntity moved = all[5];
             moved.collection = QStringLiteral("Home");
             all.erase(all.begin() + 5);
             all.push_back(moved);
         }},
        {"many deleted and one moved past them",
         [](auto &all) {
             // Erasing the first 150 leaves old snippets 150 to 299. The copy of snippet 0 then
             // goes in at index 100, ahead of old snippet 250, which makes 151 entries. Its tags
             // are new, so its old key no longer fits.
             SnippetEntity moved = all[0];
             moved.tags = QStringList {QStringLiteral("Moved")};
             all.erase(all.begin(), all.begin() + 150);
             all.insert(all.begin() + 100, moved);
         }},
        {"the same id twice",
         [](auto &all) {
             // A copy, since inserting may move the vector's elements. The twin lands right behind
             // snippet 40 with the same id but another collection, so a lookup by id alone would
             // give one of the two the wrong key.
             SnippetEntity twin = all[40];
             twin.collection = QStringLiteral("Twin");
             all.insert(all.begin() + 41, twin);
         }},
        {"reversed", [](auto &all) { std::reverse(all.begin(), all.end()); }},
        {"emptied", [](auto &all) { all.clear(); }},
    };
    // Made once from the untouched library. Every case starts again from that library and these
    // keys, so no case depends on the one before.
    const auto before = SnippetsViewController::filterKeys(library);
    for (const Case &c : cases) {
        std::vector<SnippetEntity> changed = library;
        c.change(changed);
        // The keys carried over are made from the new list, the old list and the old keys; the
        // plain call below sees only the new list and serves as the reference.
        const auto carried = SnippetsViewController::filterKeys(changed, library, before);
        const auto fresh = SnippetsViewController::filterKeys(changed);
        // Has to stop the test when the sizes differ, because the loop indexes both results up to
        // the size of the fresh one.
        ASSERT_EQ(carried.size(), fresh.size()) << c.what;
        for (size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(carried[i].collection, fresh[i].collection) << c.what << " at " << i;
            EXPECT_EQ(carried[i].tags, fresh[i].tags) << c.what << " at " << i;
            EXPECT_EQ(carried[i].hasTags, fresh[i].hasTags) << c.what << " at " << i;
        }
    }
}

// Three snippets cover the three states of a field: filled in, absent, and present but empty. A
// missing description or keyword gives the "not set" text, while for tags an empty list counts as
// missing too.
TEST(SnippetListModeText, EachModeAsTheSettingsScreenPromises)
{
    SnippetEntity full = makeSnippet("1", "Full", QStringLiteral("Work"), QStringList {"a", "b"});
    full.snippetDescription = QStringLiteral("Says hello");
    full.keyword = QStringLiteral("hi");
    full.syntax = HighlighterSyntax::markdown;
    SnippetEntity bare = makeSnippet("2", "Bare");
    SnippetEntity empty = makeSnippet("3", "Empty", std::nullopt, QStringList {});
    empty.snippetDescription = QString();
    empty.keyword = QString();
    const QString markdown = highlighterSyntax::displayName(HighlighterSyntax::markdown);
    const QString plain = highlighterSyntax::displayName(HighlighterSyntax::plaintext);
    const QString bullet = QStringLiteral(" \u2022 ");

    struct Case
    {
        SnippetListMode mode;
        // Points at the locals above, which outlive the table, so several cases can share one
        // snippet.
        const SnippetEntity *snippet;
        QString expected;
    };
    // In the combined modes each half falls back on its own: without a keyword and a collection,
    // keywordAndCollection gives the "not set" text, the bullet and the name for all collections.
    // The bare snippet never sets a syntax and shows as plain text.
    const std::vector<Case> cases {
        {SnippetListMode::collection, &full, "Work"},
        {SnippetListMode::collection, &bare, allCollections()},
        {SnippetListMode::description, &full, "Says hello"},
        {SnippetListMode::description, &bare, notSet()},
        {SnippetListMode::description, &empty, ""},
        {SnippetListMode::descriptionOrExcerpt, &bare, "Line one line two"},
        // Present but empty is not missing: no excerpt.
        {SnippetListMode::descriptionOrExcerpt, &empty, ""},
        {SnippetListMode::excerpt, &full, "Line one line two"},
        {SnippetListMode::format, &full, markdown},
        {SnippetListMode::formatAndCollection, &full, markdown + bullet + "Work"},
        {SnippetListMode::formatAndCollection, &bare, plain + bullet + allCollections()},
        {SnippetListMode::keyword, &full, "hi"},
        {SnippetListMode::keyword, &bare, notSet()},
        {SnippetListMode::keyword, &empty, ""},
        {SnippetListMode::keywordAndCollection, &bare, notSet() + bullet + allCollections()},
        {SnippetListMode::keywordAndCollection, &full, "hi" + bullet + "Work"},
        {SnippetListMode::keywordOrExcerpt, &bare, "Line one line two"},
        {SnippetListMode::keywordOrExcerpt, &empty, ""},
        {SnippetListMode::tags, &full, "a, b"},
        {SnippetListMode::tags, &bare, notSet()},
        {SnippetListMode::tags, &empty, notSet()},
    };
    for (const Case &test : cases) {
        EXPECT_EQ(detailText(test.mode, *test.snippet), test.expected)
            << toRaw(test.mode).toStdString() << " / " << test.snippet->name.toStdString();
    }
}

TEST(SnippetListModeText, TitlesAndTheKeyboardsModes)
{
    EXPECT_EQ(
        title(SnippetListMode::keywordOrExcerpt),
        StringsBundle::localizedString(QStringLiteral("snippetListMode.keywordOrExcerpt"), {}));
    QStringList keyboard;
    // Whole lists are compared, so order counts as well as membership. None of the modes that can
    // show an excerpt is among them.
    for (SnippetListMode mode : keyboardSnippetListModes()) {
        keyboard.append(toRaw(mode));
    }
    EXPECT_EQ(keyboard,
              (QStringList {"collection", "description", "format", "formatAndCollection", "keyword",
                            "keywordAndCollection", "tags"}));
}

// The value is written straight to the defaults instead of through the settings, which is the way
// to store text that names no mode. The keyword and the collection differ, so the result shows
// which mode was used.
TEST(SnippetListModeText, TheRowsReadTheStoredModeAndFallBackToTheCollection)
{
    auto defaults = platform::UserDefaults::inMemory();
    SettingsRepository settings(defaults);
    SnippetEntity snippet = makeSnippet("1", "One", QStringLiteral("Work"));
    snippet.keyword = QStringLiteral("kw");
    struct Case
    {
        std::optional<QString> stored;
        QString expected;
    };
    // The match is exact: "keyword" selects the keyword and gives "kw", while "Keyword" is unknown
    // and falls back to the collection.
    const std::vector<Case> cases {
        {std::nullopt, "Work"},
        {QStringLiteral("keyword"), "kw"},
        {QStringLiteral("Keyword"), "Work"},
        {QStringLiteral(""), "Work"},
        {QStringLiteral("nonsense"), "Work"},
    };
    for (const Case &test : cases) {
        if (test.stored) {
            ASSERT_TRUE(defaults->setValue(QStringLiteral("snippetListMode"), *test.stored));
        } else {
            // All cases share one defaults object, so the absent case has to clear the key instead
            // of relying on it never having been set.
            defaults->remove(QStringLiteral("snippetListMode"));
        }
        EXPECT_EQ(snippetRowDetailText(settings, snippet), test.expected)
            << test.stored.value_or("(absent)").toStdString();
    }
}

// One cell goes from shared to plain and back, so that every part has to be reset when it no
// longer applies and come back when it does.
TEST(SnippetCell, AReusedCellKeepsNothingOfTheSnippetBefore)
{
    SnippetTableViewCell cell;
    // The width has to be known, as the end of the title is measured from the right edge: without
    // a share icon it is 400 less titleToEdge.
    cell.resize(400, cell.rowHeight());
    SnippetEntity shared = makeSnippet("1", "Shared one");
    shared.syntax = HighlighterSyntax::python;
    SnippetEntity plain = makeSnippet("2", "Plain one");

    cell.configure(shared, QStringLiteral("Team"), true);
    EXPECT_TRUE(cell.showsShareIcon());
    // With the icon showing, the title ends a fixed gap before the icon's left side, so the two
    // cannot overlap.
    EXPECT_EQ(cell.titleTrailing(),
              cell.shareIconView()->x() - SnippetTableViewCell::titleToShareIcon);
    EXPECT_EQ(cell.iconName(), highlighterSyntax::iconName(HighlighterSyntax::python));

    cell.configure(plain, std::nullopt, false);
    EXPECT_FALSE(cell.showsShareIcon());
    EXPECT_EQ(cell.titleTrailing(), 400 - SnippetTableViewCell::titleToEdge);
    EXPECT_EQ(cell.title(), "Plain one");
    EXPECT_EQ(cell.titleLabel()->text(), "Plain one");
    // Without a second line the format's name shows.
    EXPECT_EQ(cell.subtitle(), highlighterSyntax::displayName(HighlighterSyntax::plaintext));
    EXPECT_EQ(cell.iconName(), highlighterSyntax::iconName(HighlighterSyntax::plaintext));

    cell.configure(shared, QStringLiteral("Team"), true);
    EXPECT_TRUE(cell.showsShareIcon());
    EXPECT_EQ(cell.subtitle(), "Team");
}

TEST(NoSnippets, TheMarkFollowsTheAppearance)
{
    platform::Appearance &appearance = platform::Appearance::shared();
    // The appearance is shared by the whole process, so the scheme is put back at the end. The
    // checks are all EXPECT for that reason: a failing ASSERT would return early and leave later
    // tests in the wrong scheme.
    const platform::ColorScheme before = appearance.scheme();
    appearance.setScheme(platform::ColorScheme::Light);
    NoSnippetsView view;
    view.resize(400, 600);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.iconTint(), QColor(Qt::darkGray));
    // Kept from before the switch, to show that the drawn image changes along with the reported
    // tint.
    const QImage lightIcon = view.iconView()->pixmap().toImage();
    appearance.setScheme(platform::ColorScheme::Dark);
    EXPECT_EQ(view.iconTint(), QColor(Qt::white));
    EXPECT_NE(view.iconView()->pixmap().toImage(), lightIcon);
    appearance.setScheme(platform::ColorScheme::Light);
    EXPECT_EQ(view.iconTint(), QColor(Qt::darkGray));
    // The mark's centre sits 80 above the middle, the text 24 below the mark.
    EXPECT_EQ(view.iconView()->geometry().center().y() + 1, 300 - NoSnippetsView::iconRaise);
    // QRect's bottom is the last row inside the rectangle, so one is added to reach the first row
    // below the mark before the gap of 24 begins.
    EXPECT_EQ(view.label()->y(), view.iconView()->geometry().bottom() + 1 + 24);
    EXPECT_EQ(view.label()->text(), LocalizedStrings::collections::noSnippets());
    appearance.setScheme(before);
}

TEST_F(SnippetsListTest, ListsTheCollectionUnderItsTitleAndReloadsOnEachTrigger)
{
    openLibrary(filterLibrary());
    SnippetsViewController &list = showList();
    EXPECT_EQ(list.title(), LocalizedStrings::collections::all());
    EXPECT_EQ(list.rowsModel().rowCount(), 6);

    list.setCollection(QStringLiteral("Work"));
    EXPECT_EQ(list.title(), "Work");
    EXPECT_EQ(names(list.snippets()), (QStringList {"Alpha", "Bravo"}));

    // Takes effect without running the queue. The filter "b" finds Bravo through its tag "B", and
    // the collection still applies, which keeps Foxtrot out.
    repository->setSelectedTags({"b"});
    EXPECT_EQ(names(list.snippets()), (QStringList {"Bravo"}));
    // Cleared again, or the untagged snippet inserted below would be filtered out.
    repository->setSelectedTags({});

    const int before = reloads;
    center.post(QStringLiteral("reloadSnippets"));
    EXPECT_EQ(reloads, before + 1);

    // Unlike the posted reload, this change waits in the queue. The new snippet then sorts in by
    // name, ahead of Alpha, although it was added last.
    repository->insert({makeSnippet("7", "Able", QStringLiteral("work"))}, true);
    queue.runPending();
    EXPECT_EQ(names(list.snippets()), (QStringList {"Able", "Alpha", "Bravo"}));
}

TEST_F(SnippetsListTest, RowsShowTheChosenSecondLineAndTheShareMark)
{
    openLibrary({makeSnippet("1", "Alpha", QStringLiteral("Work"), QStringList {"x"})});
    ASSERT_TRUE(settings.setSnippetListMode(SnippetListMode::tags));
    shareState.shared.insert("1");
    SnippetsViewController &list = showList();
    SnippetTableViewCell &cell = list.rowDelegate().configuredCell(0, 400);
    EXPECT_EQ(cell.subtitle(), "x");
    EXPECT_TRUE(cell.showsShareIcon());
    // The mode is read for every row, so a change shows at the next paint.
    ASSERT_TRUE(settings.setSnippetListMode(SnippetListMode::collection));
    EXPECT_EQ(list.rowDelegate().configuredCell(0, 400).subtitle(), "Work");
}

TEST_F(SnippetsListTest, ARowTapAsksTheHostForTheDetailsAndTheAddButtonPresetsTheCollection)
{
    openLibrary(filterLibrary());
    SnippetsViewController &list = showList(QStringLiteral("Home"));
    // Emits the list view's signal directly, with the id of Delta, the one snippet in "Home". The
    // host must receive that same id.
    emit list.listView()->rowActivated(QVariant(QStringLiteral("4")));
    EXPECT_EQ(host.shownDetails, (QStringList {"4"}));
    EXPECT_FALSE(list.showsAddButton());
    list.setShowsAddButton(true);
    // Stops the test if the button is missing, since taking the front of an empty list is
    // undefined.
    ASSERT_EQ(list.navigationItem()->rightItems().size(), 1);
    list.navigationItem()->rightItems().front()->trigger();
    ASSERT_EQ(host.addedWith.size(), 1u);
    EXPECT_EQ(host.addedWith.front(), std::optional<QString>(QStringLiteral("Home")));
}

// After a deletion the list holds back reloads for 200 milliseconds so the row can go away
// undisturbed. This test follows one change that arrives within that time and one that comes after
// it.
TEST_F(SnippetsListTest, AChangeDuringTheDeleteGateReloadsOnceWhenItOpens)
{
    openLibrary(filterLibrary());
    SnippetsViewController &list = showList();
    // A copy, not a reference, since its id is still needed once the row has left the list.
    const SnippetEntity bravo = list.snippets().at(1);
    list.deleteSnippet(bravo, 1);
    // Runs what the deletion itself queued without moving the clock on, so the gate is still shut
    // afterwards.
    queue.runPending();
    EXPECT_FALSE(list.shouldReload());
    EXPECT_EQ(list.rowsModel().rowCount(), 5);
    // The row fades where it was, over the rows that moved up.
    EXPECT_NE(window->findChild<QLabel *>(QStringLiteral("deletedRowFade")), nullptr);
    EXPECT_FALSE(repository->snippet(bravo.id).has_value());

    // Another device's change arrives while the row goes away: held, not dropped.
    const int before = reloads;
    repository->insert({makeSnippet("9", "Zulu")}, true);
    queue.runPending();
    EXPECT_EQ(reloads, before);
    // The queue's clock moves only when told, so the limit can be checked exactly: still held at
    // 199, open at 200.
    queue.advance(std::chrono::milliseconds(199));
    EXPECT_EQ(reloads, before);
    queue.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(list.shouldReload());
    EXPECT_EQ(reloads, before + 1);
    EXPECT_EQ(names(list.snippets()).last(), "Zulu");
    // Gives a second, late reload plenty of time to show itself; the held change must count once.
    queue.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(reloads, before + 1);

    // With the gate open, changes reload at once again.
    repository->insert({makeSnippet("10", "Yankee")}, true);
    queue.runPending();
    EXPECT_EQ(reloads, before + 2);
}

TEST_F(SnippetsListTest, AnEditedOrRenamedSnippetIsListedAndFilteredByWhatItIsNow)
{
    openLibrary(filterLibrary());
    SnippetsViewController &list = showList(QStringLiteral("Work"));
    // The store's list itself: a change copies no snippet.
    EXPECT_EQ(list.rowsModel().library().get(), &repository->allSnippets());

    // A copy of Alpha that gets a new name, collection and tag together, so the sorting and both
    // filters each have something to get wrong.
    SnippetEntity edited = filterLibrary().front();
    edited.name = QStringLiteral("Aardvark");
    edited.lowercasedName = edited.name.toLower();
    edited.collection = QStringLiteral("Home");
    edited.tags = QStringList {QStringLiteral("B")};
    repository->update(edited.id, SnippetsRepositoryProtocol::applying(edited));
    queue.runPending();
    EXPECT_EQ(list.rowsModel().library().get(), &repository->allSnippets());
    // The snippet has left "Work", so only Bravo stays; it turns up under "home" below, ahead of
    // Delta.
    EXPECT_EQ(names(list.snippets()), (QStringList {"Bravo"}));
    list.setCollection(QStringLiteral("home"));
    EXPECT_EQ(names(list.snippets()), (QStringList {"Aardvark", "Delta"}));
    EXPECT_EQ(list.rowsModel().data(list.rowsModel().index(0, 0), Qt::DisplayRole).toString(),
              "Aardvark");

    // Renaming a collection leaves the snippets' versions and update dates as they were, and
    // sends no changeset: the list follows the next reload.
    repository->renameCollection(QStringLiteral("Home"), QStringLiteral("Away"));
    center.post(QStringLiteral("reloadSnippets"));
    // The list still filters by "Home", a name no snippet has any more, so it stays empty until it
    // is given the new one.
    EXPECT_TRUE(names(list.snippets()).isEmpty());
    list.setCollection(QStringLiteral("Away"));
    EXPECT_EQ(names(list.snippets()), (QStringList {"Aardvark", "Delta"}));
    repository->setSelectedTags({"b"});
    EXPECT_EQ(names(list.snippets()), (QStringList {"Aardvark"}));
}

TEST_F(SnippetsListTest, ADeletionWithNoChangeInTheGateDoesNotReload)
{
    openLibrary(filterLibrary());
    SnippetsViewController &list = showList();
    const int before = reloads;
    list.deleteSnippet(list.snippets().front(), 0);
    // Well past the 200 milliseconds of the gate. The row was already taken out by the deletion
    // itself, so its own change must not cause a reload when the gate opens.
    queue.advance(std::chrono::milliseconds(500));
    EXPECT_TRUE(list.shouldReload());
    EXPECT_EQ(reloads, before);
    EXPECT_EQ(names(list.snippets()).front(), "Bravo");
}

TEST_F(SnippetsListTest, ARefusedDeletionKeepsTheRowShowsTheErrorAndReopensTheGate)
{
    openLibrary<RefusingRepository>(filterLibrary());
    SnippetsViewController &list = showList();
    list.deleteSnippet(list.snippets().front(), 0);
    // The queue has not been run or advanced since the deletion, so a refusal opens the gate at
    // once instead of after the delay.
    EXPECT_TRUE(list.shouldReload());
    EXPECT_EQ(list.rowsModel().rowCount(), 6);
    platform::AlertController *alert = nullptr;
    // The alert may come up only after events are handled, so the window is searched until it
    // appears. The assertion also guards the pointer, which is dereferenced next.
    ASSERT_TRUE(testsupport::waitUntil([&]() {
        alert = window->findChild<platform::AlertController *>();
        return alert != nullptr;
    }));
    EXPECT_EQ(alert->alertTitle(), LocalizedStrings::error::couldNotDeleteSnippet());

    // Later store changes still reload the list.
    const int before = reloads;
    repository->insert({makeSnippet("9", "Zulu")}, true);
    queue.runPending();
    EXPECT_EQ(reloads, before + 1);
}

} // namespace

// A library longer than the window: the vertical scroll bar takes its width from the rows, which
// follow it, and nothing scrolls sideways.
TEST_F(SnippetsListTest, ALongLibraryScrollsOnlyDownwards)
{
    std::vector<SnippetEntity> library;
    // Only the number of rows matters here: they have to need more height than the 640 of the
    // window.
    for (int i = 0; i < 30; ++i) {
        library.push_back(makeSnippet(QString::number(i), QStringLiteral("Snippet %1").arg(i),
                                      std::nullopt, std::nullopt));
    }
    openLibrary(library);
    SnippetsViewController &list = showList();
    // Gives the layout time to settle, as the scroll bar first has to appear and the rows then
    // take the narrower width.
    testsupport::spinFor(100);
    QListView *view = list.listView()->view();
    ASSERT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    // The viewport excludes the scroll bar. A row still as wide as before the bar appeared would
    // be wider than the viewport and could be scrolled sideways.
    EXPECT_EQ(view->visualRect(view->model()->index(0, 0)).width(), view->viewport()->width());
}
