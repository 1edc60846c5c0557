/*
 * Checks what a SnippetsRepository loads, filters, publishes and looks up. A test puts snippets
 * into a store with openRepository(), and the fixture collects published change batches in
 * changesets. The full list is sorted by name; snippetsCollection() is the part of it that the
 * selected tags leave, and filterSnippets() answers the same kind of question for a predicate, a
 * scope and tags given by the caller. Changes made directly in the store show up in single
 * look-ups at once, but in the lists after a batch has been handled.
 */
#include "RepositoryFixture.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Store/SharedSettingsKeys.h"

#include "tests/support/EventLoop.h"

#include <QProcess>

using namespace quillary;
using storetest::RepositoryFixture;

namespace {

using SnippetsRepositoryLoadingTest = RepositoryFixture;

// With this predicate the repository filters the list it already holds instead of asking the
// store.
const platform::Predicate everything = platform::Predicate::truePredicate();

TEST_F(SnippetsRepositoryLoadingTest, EmptyStoreHasEmptyListsAndOnlyTheAllEntry)
{
    openRepository();
    EXPECT_TRUE(repository->allSnippets().empty());
    EXPECT_TRUE(repository->snippetsCollection().empty());
    EXPECT_EQ(repository->collections(), QStringList {LocalizedStrings::collections::all()});
    EXPECT_FALSE(repository->selectedCollection().has_value());
}

TEST_F(SnippetsRepositoryLoadingTest, LoadsEverySnippetSortedByLowerCasedName)
{
    // Saved as 1, 2, 3 and sorted by name into Apple, banana, cherry.
    openRepository({snippet("1", "banana"), snippet("2", "Apple"), snippet("3", "cherry")});
    EXPECT_EQ(ids(repository->allSnippets()), (QStringList {"2", "1", "3"}));
    EXPECT_EQ(ids(repository->snippetsCollection()), (QStringList {"2", "1", "3"}));
}

TEST_F(SnippetsRepositoryLoadingTest, TagFilterKeepsSnippetsSharingOneTagIgnoringCase)
{
    openRepository({snippet("other-case", "a", std::nullopt, QStringList {"x", "WORK"}),
                    snippet("untagged", "b"), snippet("empty", "c", std::nullopt, QStringList {}),
                    snippet("prefix", "d", std::nullopt, QStringList {"workshop"}),
                    snippet("second", "e", std::nullopt, QStringList {"home"})});
    struct Case
    {
        QStringList tags;
        QStringList expected;
    };
    // One shared tag is enough, and it must match whole: "work" finds "WORK" but not "workshop".
    // An empty filter also keeps snippets that have no tags.
    const std::vector<Case> cases {
        {{"work"}, {"other-case"}},
        {{"work", "home"}, {"other-case", "second"}},
        {{}, {"other-case", "untagged", "empty", "prefix", "second"}},
        {{"nothing"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tags.join(',').toStdString());
        EXPECT_EQ(ids(repository->filterSnippets(everything, CollectionScope::all(), c.tags)),
                  c.expected);
    }
}

TEST_F(SnippetsRepositoryLoadingTest, CollectionFilterIgnoresCaseAndAllIsAValueNotAName)
{
    const QString allText = LocalizedStrings::snippets::collections::all();
    openRepository({snippet("w1", "a", QStringLiteral("work")),
                    snippet("w2", "b", QStringLiteral("Work")),
                    snippet("h", "c", QStringLiteral("home")), snippet("none", "d"),
                    snippet("named-all", "e", allText)});
    struct Case
    {
        CollectionScope scope;
        QStringList expected;
    };
    // An empty name means the same as all(), so the snippet without a collection is kept too.
    const std::vector<Case> cases {
        {CollectionScope::named(QStringLiteral("WORK")), {"w1", "w2"}},
        {CollectionScope::all(), {"w1", "w2", "h", "none", "named-all"}},
        {CollectionScope::named(QString()), {"w1", "w2", "h", "none", "named-all"}},
        // A real collection that reads like the all-collections entry is only that collection.
        {CollectionScope::named(allText), {"named-all"}},
        {CollectionScope::named(QStringLiteral("nowhere")), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scope.name().toStdString());
        EXPECT_EQ(ids(repository->filterSnippets(everything, c.scope, {})), c.expected);
    }
    // Both conditions together.
    EXPECT_EQ(ids(repository->filterSnippets(
                  platform::Predicate::equal(DbSnippet::Keys::id(), QStringLiteral("w2")),
                  CollectionScope::named(QStringLiteral("work")), {})),
              QStringList {"w2"});
}

TEST_F(SnippetsRepositoryLoadingTest, LoadedAndStoreFiltersAgree)
{
    openRepository(
        {snippet("1", "a", QString::fromUtf8("Stra\u00DFe"), QStringList {"K\u00F6ln", "x"}),
         snippet("2", "b", QStringLiteral("STRASSE"), QStringList {"K\u00D6LN"}),
         snippet("3", "c", QStringLiteral("strasse")), snippet("4", "d", QStringLiteral("Other")),
         snippet("5", "e", std::nullopt, QStringList {"x"})});
    // Matches everything as well, but goes to the store for evaluation; the loop then compares
    // both ways for each scope and set of tags.
    const platform::Predicate storeEvaluated = platform::Predicate::allOf({});
    const std::vector<std::pair<CollectionScope, QStringList>> cases {
        {CollectionScope::named(QStringLiteral("strasse")), {}},
        {CollectionScope::named(QString::fromUtf8("STRA\u00DFE")),
         {QString::fromUtf8("k\u00F6ln")}},
        {CollectionScope::all(), {QStringLiteral("X")}},
        {CollectionScope::named(QStringLiteral("other")), {QStringLiteral("x")}},
        {CollectionScope::named(QString()), {}},
    };
    for (const auto &[scope, tags] : cases) {
        SCOPED_TRACE((scope.name() + QLatin1Char('/') + tags.join(',')).toStdString());
        const QStringList fromStore = ids(repository->filterSnippets(storeEvaluated, scope, tags));
        EXPECT_EQ(ids(repository->filterSnippets(everything, scope, tags)), fromStore);
    }
    // Agreement alone would also hold if both ways were wrong alike, so one result is pinned:
    // without regard to case "ß" equals "ss", and "Straße", "STRASSE" and "strasse" are one
    // collection.
    EXPECT_EQ(
        ids(repository->filterSnippets(storeEvaluated, CollectionScope::named("strasse"), {})),
        (QStringList {"1", "2", "3"}));
}

TEST_F(SnippetsRepositoryLoadingTest, RestoredTagsAreAppliedAndSentAtCreation)
{
    // Must be stored before openRepository(), as the repository reads the saved selection when it
    // is created.
    sharedSettings->setJSON(QStringList {"work"}, SharedSettingsKeys::selectedSnippetTags());
    openRepository({snippet("1", "a", std::nullopt, QStringList {"Work"}), snippet("2", "b")});
    EXPECT_EQ(repository->selectedTags(), QStringList {"work"});
    EXPECT_EQ(ids(repository->snippetsCollection()), QStringList {"1"});
    EXPECT_EQ(repository->allSnippets().size(), 2u);
    std::vector<QStringList> received;
    const auto token = repository->selectedTagsPublisher().sink(
        [&](const QStringList &tags) { received.push_back(tags); });
    // A new subscriber gets the current value at once, although nothing has changed since it
    // subscribed.
    EXPECT_EQ(received, std::vector<QStringList> {QStringList {"work"}});
}

TEST_F(SnippetsRepositoryLoadingTest, SelectedTagsAreFilteredPublishedAndStored)
{
    openRepository({snippet("1", "a", std::nullopt, QStringList {"home"}), snippet("2", "b")});
    std::vector<QStringList> received;
    const auto token = repository->selectedTagsPublisher().sink(
        [&](const QStringList &tags) { received.push_back(tags); });
    repository->setSelectedTags({"HOME"});
    EXPECT_EQ(repository->selectedTags(), QStringList {"HOME"});
    EXPECT_EQ(ids(repository->snippetsCollection()), QStringList {"1"});
    // The first, empty list arrives on subscribing, the second on the change. Matching ignores
    // case, yet the selection is published and stored in the spelling given.
    EXPECT_EQ(received, (std::vector<QStringList> {{}, {"HOME"}}));
    EXPECT_EQ(sharedSettings->selectedSnippetTags(), QStringList {"HOME"});
}

TEST_F(SnippetsRepositoryLoadingTest, EmptyBatchReloadsPublishesAndLogs)
{
    openRepository();
    // Written past the repository, which therefore knows nothing of it until a batch arrives; even
    // an empty batch makes it read the store again.
    save({snippet("late", "a")});
    repository->handleDatabaseChanges({});
    EXPECT_EQ(ids(repository->allSnippets()), QStringList {"late"});
    ASSERT_EQ(changesets.size(), 1u);
    EXPECT_TRUE(changesets.front().isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("Database changes - inserts: 0, updates: 0, deletions: 0")));
}

TEST_F(SnippetsRepositoryLoadingTest, LookUpsReadTheStore)
{
    openRepository({snippet("v0", "a"), snippet("v1", "b"), snippet("v2", "c")});
    auto v0 = record("v0");
    // Set in the records after the lists were loaded, so the answers below show the store as it is
    // now. Versions 0 and 1 are supported, 2 is not, and an id without a record counts as
    // supported.
    v0->setModelVersion(0);
    record("v2")->setModelVersion(2);
    database->viewContext().save();

    EXPECT_EQ(repository->snippet(QStringLiteral("v1"))->name, QStringLiteral("b"));
    EXPECT_FALSE(repository->snippet(QStringLiteral("missing")).has_value());
    EXPECT_TRUE(repository->isModelVersionSupported(QStringLiteral("v0")));
    EXPECT_TRUE(repository->isModelVersionSupported(QStringLiteral("v1")));
    EXPECT_FALSE(repository->isModelVersionSupported(QStringLiteral("v2")));
    EXPECT_TRUE(repository->isModelVersionSupported(QStringLiteral("missing")));
}

TEST_F(SnippetsRepositoryLoadingTest, CollectionsKeepOneSpellingAndTheAllEntryFirst)
{
    const QString allText = LocalizedStrings::collections::all();
    // Names that differ only in case become one entry, and snippet 4 adds none. Snippet 5 does add
    // one, so the "all" text stands twice: first as the fixed entry, then as a real collection.
    openRepository({snippet("1", "b", QStringLiteral("Zeta")),
                    snippet("2", "a", QStringLiteral("zeta")),
                    snippet("3", "c", QStringLiteral("alpha")), snippet("4", "d"),
                    snippet("5", "e", allText)});
    // "zeta" wins over "Zeta": its snippet comes first by name.
    EXPECT_EQ(repository->collections(), (QStringList {allText, allText, "alpha", "zeta"}));
}

TEST_F(SnippetsRepositoryLoadingTest, WriteOfAnotherProcessReachesTheChangeset)
{
    openRepository({snippet("mine", "a")});
    QProcess writer;
    // The container's environment leads the other process to the same store.
    writer.setEnvironment(container.environment());
    writer.start(QStringLiteral(STORE_SHARE_ENTRY_WRITER_PATH),
                 {QStringLiteral("from-share-entry"), QStringLiteral("Shared text")});
    ASSERT_TRUE(writer.waitForFinished(30000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();

    // Runs the queued work at each poll, then looks for the insert. It counts only as a remote
    // change that carries a cloud hash; until then waitUntil() asks again.
    const auto arrived = [this] {
        queue.runPending();
        for (const DatabaseChanges &changes : changesets) {
            for (const DatabaseChange &change : changes.inserts) {
                if (change.id == QStringLiteral("from-share-entry")) {
                    return change.source == DatabaseChangeSource::remote && change.cloudHash;
                }
            }
        }
        return false;
    };
    ASSERT_TRUE(testsupport::waitUntil(arrived, 10000));
    EXPECT_EQ(ids(repository->allSnippets()), (QStringList {"mine", "from-share-entry"}));
}

} // namespace
