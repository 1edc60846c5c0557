/*
 * Checks writes through a SnippetsRepository: insert, update, batch update, delete, and renaming
 * or deleting a collection. A write that goes through is saved, then the lists are reloaded, and a
 * batch of ids goes to the subscriber that fills changesets; renaming a collection sends none.
 * When part of a write is refused, by a hook or because of a newer model version, the permitted
 * part is still saved and the SnippetsRepositoryError is thrown last. Some later tests cut off
 * reading behind the repository's back, to tell a failed reload from a failed write.
 */
#include "RepositoryFixture.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Store/SnippetsRepositoryError.h"

#include "Platform/Persistence/PersistenceError.h"

#include <sqlite3.h>

#include <csignal>

using namespace quillary;
using storetest::FakeCloudHooks;
using storetest::RepositoryFixture;

namespace {

using Kind = SnippetsRepositoryError::Kind;

class SnippetsRepositoryWritesTest : public RepositoryFixture
{
protected:
    // Makes every later full read of the library fail while saves to the cloud store still
    // commit: the local store loses its snippet table behind the container's back.
    void breakReads()
    {
        sqlite3 *connection = nullptr;
        ASSERT_EQ(
            sqlite3_open(database->localStore()->filePath().toUtf8().constData(), &connection),
            SQLITE_OK);
        char *message = nullptr;
        const int result
            = sqlite3_exec(connection, "DROP TABLE DbSnippet", nullptr, nullptr, &message);
        // Both are released before the result is checked, since a failing ASSERT would return at
        // once. sqlite3_free() accepts the null pointer left by a successful call.
        sqlite3_free(message);
        sqlite3_close(connection);
        ASSERT_EQ(result, SQLITE_OK);
    }

    // Turns the outcome of a write into a value: the kind of a SnippetsRepositoryError, or nullopt
    // when the write did not throw. Other exceptions pass through and fail the test. A nullopt
    // never equals a kind, so an expected refusal that does not come is reported too.
    template<typename F>
    static std::optional<Kind> refusal(F &&write)
    {
        try {
            write();
        } catch (const SnippetsRepositoryError &error) {
            return error.kind();
        }
        return std::nullopt;
    }

    static void setCollection(DbSnippet &record)
    {
        record.setCollection(QStringLiteral("changed"));
    }
};

TEST_F(SnippetsRepositoryWritesTest, InsertSavesReloadsAndPublishesEachIdOnce)
{
    openRepository();
    // Ids are not made unique on insert: both snippets with the id "a" are saved, which gives
    // three entries, but the batch lists that id once, where it first occurred.
    repository->insert({snippet("a", "Alpha"), snippet("a", "Again"), snippet("b", "Beta")}, false);
    EXPECT_EQ(repository->allSnippets().size(), 3u);
    EXPECT_EQ(repository->snippetsCollection().size(), 3u);
    ASSERT_EQ(changesets.size(), 1u);
    EXPECT_EQ(ids(changesets[0].inserts), (QStringList {"a", "b"}));
    EXPECT_TRUE(changesets[0].updates.isEmpty());
    // The flag false puts the snippet into the cloud store; the next test passes true for the
    // local one.
    EXPECT_EQ(database->persistentContainer().storeOf(record("b")->objectId())->name(),
              database->cloudStore()->name());

    // Inserting nothing still sends a batch, an empty one.
    repository->insert({}, false);
    ASSERT_EQ(changesets.size(), 2u);
    EXPECT_TRUE(changesets[1].isEmpty());
}

TEST_F(SnippetsRepositoryWritesTest, InsertToTheLocalStore)
{
    openRepository();
    repository->insert({snippet("local", "Here")}, true);
    EXPECT_EQ(database->persistentContainer().storeOf(record("local")->objectId())->name(),
              database->localStore()->name());
}

TEST_F(SnippetsRepositoryWritesTest, TagsGivenToWritesLoseTheSeparatorCollectionsKeepIt)
{
    openRepository();
    // The comma separates tags in the stored text, so it is taken out of each tag: "one,two"
    // becomes the single tag "onetwo" and does not split in two. A collection is stored alone and
    // keeps its comma.
    repository->insert({snippet("s", "S", QStringLiteral("A,B"), QStringList {"one,two", "three"})},
                       false);
    EXPECT_EQ(record("s")->tags(), QStringLiteral("onetwo,three"));
    EXPECT_EQ(record("s")->collection(), QStringLiteral("A,B"));

    SnippetEntity edited = repository->allSnippets().front();
    edited.tags = QStringList {"x,y"};
    repository->update(QStringLiteral("s"), SnippetsRepositoryProtocol::applying(edited));
    EXPECT_EQ(record("s")->tags(), QStringLiteral("xy"));
    EXPECT_EQ(repository->allSnippets().front().tags, QStringList {"xy"});

    EXPECT_EQ(record("s")->collection(), QStringLiteral("A,B"));

    repository->renameCollection(QStringLiteral("a,b"), QStringLiteral("C,D"));
    EXPECT_EQ(record("s")->collection(), QStringLiteral("C,D"));
}

TEST_F(SnippetsRepositoryWritesTest, UpdateStampsTheRecordAndPublishesItsId)
{
    openRepository({snippet("s", "S")});
    auto stored = record("s");
    stored->setVersion(4);
    database->viewContext().save();
    const QUuid hashBefore = stored->cloudHash().value_or(QUuid());

    // The change function also sets version and model version, but the stamp is put on afterwards:
    // the stored version 4 becomes 5, not 99 or 100, and the model version goes back to 1.
    repository->update(QStringLiteral("s"), [](DbSnippet &record) {
        record.setName(QStringLiteral("Renamed"));
        record.setVersion(99);
        record.setModelVersion(0);
    });
    auto updated = record("s");
    EXPECT_EQ(updated->version(), 5);
    EXPECT_EQ(updated->modelVersion(), 1);
    EXPECT_EQ(updated->cloudHash(), hashBefore); // the stamp leaves the hash to apply()
    EXPECT_EQ(repository->allSnippets().front().name, QStringLiteral("Renamed"));
    ASSERT_EQ(changesets.size(), 1u);
    EXPECT_EQ(ids(changesets[0].updates), QStringList {"s"});
}

TEST_F(SnippetsRepositoryWritesTest, UpdateOfAMissingIdLogsAndPublishesNothing)
{
    openRepository();
    EXPECT_NO_THROW(repository->update(QStringLiteral("nope"), setCollection));
    EXPECT_TRUE(logged(QStringLiteral("Snippet with id nope not found")));
    EXPECT_TRUE(changesets.empty());
}

TEST_F(SnippetsRepositoryWritesTest, UpdateNeverTouchesARecordOfANewerModel)
{
    openRepository({snippet("s", "S")});
    record("s")->setModelVersion(2);
    database->viewContext().save();
    // The refusal comes before the change function can leave a trace: the collection stays empty
    // and the model version stays 2.
    EXPECT_EQ(refusal([&] { repository->update(QStringLiteral("s"), setCollection); }),
              Kind::unsupportedModelVersion);
    EXPECT_FALSE(record("s")->collection().has_value());
    EXPECT_EQ(record("s")->modelVersion(), 2);
    EXPECT_TRUE(changesets.empty());
    EXPECT_TRUE(logged(QStringLiteral("Database could not update: unsupportedModelVersion")));
}

TEST_F(SnippetsRepositoryWritesTest, BatchUpdatePublishesOnlyWhatItChangedThenRefuses)
{
    openRepository(
        {snippet("a", "A"), snippet("b", "B"), snippet("newer", "N"), snippet("same", "S")});
    record("newer")->setModelVersion(2);
    database->viewContext().save();
    const qint64 sameVersion = record("same")->version();

    // Leaves the record "same" as it was. The repository notices that, keeps its version and omits
    // it from the batch.
    const auto change = [](DbSnippet &record) {
        if (record.id() != QStringLiteral("same")) {
            setCollection(record);
        }
    };
    // The list mixes several outcomes: "a" and "b" are changed, saved and published, "same" has
    // nothing to save, "unknown" has no record, and "newer" is left alone. The exception for
    // "newer" comes after the rest is done, so a caller that catches it must not assume that
    // nothing was written.
    EXPECT_EQ(refusal([&] {
                  repository->batchUpdate({"a", "b", "newer", "same", "unknown"}, change);
              }),
              Kind::unsupportedModelVersion);
    EXPECT_EQ(record("a")->collection(), QStringLiteral("changed"));
    EXPECT_EQ(record("b")->collection(), QStringLiteral("changed"));
    EXPECT_FALSE(record("newer")->collection().has_value());
    EXPECT_EQ(record("same")->version(), sameVersion);
    ASSERT_EQ(changesets.size(), 1u);
    EXPECT_EQ(ids(changesets[0].updates), (QStringList {"a", "b"}));
    EXPECT_EQ(repository->allSnippets().front().collection, QStringLiteral("changed"));
}

TEST_F(SnippetsRepositoryWritesTest, DeleteListsEveryGivenId)
{
    openRepository({snippet("a", "A"), snippet("b", "B")});
    // The batch repeats the ids as given, so "ghost" is listed although no record had it.
    repository->deleteSnippets({"a", "ghost"});
    EXPECT_EQ(ids(repository->allSnippets()), QStringList {"b"});
    ASSERT_EQ(changesets.size(), 1u);
    EXPECT_EQ(ids(changesets[0].deletions), (QStringList {"a", "ghost"}));
    repository->deleteSnippet(QStringLiteral("b"));
    EXPECT_TRUE(repository->allSnippets().empty());
    EXPECT_EQ(ids(changesets[1].deletions), QStringList {"b"});
}

TEST_F(SnippetsRepositoryWritesTest, RenameCollectionMovesOrClearsWithoutChangeset)
{
    openRepository({snippet("a", "A", QStringLiteral("Work")),
                    snippet("b", "B", QStringLiteral("WORK")),
                    snippet("c", "C", QStringLiteral("home"))});
    repository->renameCollection(QStringLiteral("work"), QStringLiteral("Office"));
    EXPECT_EQ(record("a")->collection(), QStringLiteral("Office"));
    EXPECT_EQ(record("b")->collection(), QStringLiteral("Office"));
    EXPECT_EQ(record("c")->collection(), QStringLiteral("home"));
    EXPECT_EQ(repository->allSnippets().front().collection, QStringLiteral("Office"));

    // nullopt as the new name takes the snippets out of the collection.
    repository->renameCollection(QStringLiteral("office"), std::nullopt);
    EXPECT_FALSE(record("a")->collection().has_value());
    // The all-collections text is a name like any other.
    repository->renameCollection(QStringLiteral("home"),
                                 LocalizedStrings::snippets::collections::all());
    EXPECT_EQ(record("c")->collection(), LocalizedStrings::snippets::collections::all());

    EXPECT_NO_THROW(repository->renameCollection(QStringLiteral("nowhere"), QStringLiteral("x")));
    EXPECT_TRUE(changesets.empty());
}

TEST_F(SnippetsRepositoryWritesTest, RenameCollectionRefusals)
{
    auto hooks = std::make_shared<FakeCloudHooks>();
    openRepository({snippet("ok", "A", QStringLiteral("team")),
                    snippet("locked", "B", QStringLiteral("team")),
                    snippet("newer", "C", QStringLiteral("team"))},
                   hooks);
    record("newer")->setModelVersion(2);
    database->viewContext().save();
    // The hook refuses by object id, so the record is looked up after openRepository() has created
    // it.
    hooks->refusedUpdates.insert(record("locked")->objectId());

    // Both obstacles are present here, and the missing permission is the one reported. The snippet
    // that may be edited is renamed all the same.
    EXPECT_EQ(refusal([&] {
                  repository->renameCollection(QStringLiteral("team"), QStringLiteral("crew"));
              }),
              Kind::noPermissionToEditAll);
    EXPECT_EQ(record("ok")->collection(), QStringLiteral("crew"));
    EXPECT_EQ(record("locked")->collection(), QStringLiteral("team"));
    EXPECT_TRUE(logged(QStringLiteral("Could not rename collection - no permission")));

    // Without the hook's refusal only "locked" and "newer" are still in "team"; the first is
    // renamed, and the model version of the second becomes the reason for refusal.
    hooks->refusedUpdates.clear();
    EXPECT_EQ(refusal([&] {
                  repository->renameCollection(QStringLiteral("team"), QStringLiteral("crew"));
              }),
              Kind::unsupportedModelVersion);
    EXPECT_EQ(record("locked")->collection(), QStringLiteral("crew"));
    EXPECT_EQ(record("newer")->collection(), QStringLiteral("team"));
    EXPECT_TRUE(
        logged(QStringLiteral("Could not rename collection - unsupported model version detected")));
    EXPECT_TRUE(changesets.empty());
}

TEST_F(SnippetsRepositoryWritesTest, DeleteCollectionByNameOrAll)
{
    const QString allText = LocalizedStrings::snippets::collections::all();
    openRepository({snippet("w1", "A", QStringLiteral("Work")),
                    snippet("w2", "B", QStringLiteral("work")), snippet("named-all", "C", allText),
                    snippet("loose", "D")});
    // A collection named like the all-collections entry deletes only its own snippets.
    repository->deleteCollection(CollectionScope::named(allText.toUpper()));
    EXPECT_EQ(ids(repository->allSnippets()), (QStringList {"w1", "w2", "loose"}));
    EXPECT_EQ(ids(changesets.back().deletions), QStringList {"named-all"});

    repository->deleteCollection(CollectionScope::named(QStringLiteral("WORK")));
    EXPECT_EQ(ids(repository->allSnippets()), QStringList {"loose"});
    EXPECT_EQ(ids(changesets.back().deletions), (QStringList {"w1", "w2"}));

    // A name that no snippet has neither throws nor sends a batch, so the number stays as it was.
    const size_t sent = changesets.size();
    EXPECT_NO_THROW(
        repository->deleteCollection(CollectionScope::named(QStringLiteral("nowhere"))));
    EXPECT_EQ(changesets.size(), sent);

    // all() also covers the snippet without a collection.
    repository->deleteCollection(CollectionScope::all());
    EXPECT_TRUE(repository->allSnippets().empty());
    EXPECT_EQ(ids(changesets.back().deletions), QStringList {"loose"});
}

TEST_F(SnippetsRepositoryWritesTest, DeleteCollectionRefusals)
{
    auto hooks = std::make_shared<FakeCloudHooks>();
    openRepository({snippet("ok", "A", QStringLiteral("team")),
                    snippet("locked", "B", QStringLiteral("team"))},
                   hooks);
    hooks->refusedDeletions.insert(record("locked")->objectId());
    // What may be deleted is deleted and published before the exception is thrown.
    EXPECT_EQ(refusal([&] {
                  repository->deleteCollection(CollectionScope::named(QStringLiteral("team")));
              }),
              Kind::noPermissionToDeleteAll);
    EXPECT_EQ(ids(repository->allSnippets()), QStringList {"locked"});
    ASSERT_EQ(changesets.size(), 1u);
    EXPECT_EQ(ids(changesets[0].deletions), QStringList {"ok"});
    EXPECT_TRUE(logged(QStringLiteral("Could not delete collection - no permission")));

    // Nothing deletable: nothing deleted and nothing sent.
    EXPECT_EQ(refusal([&] { repository->deleteCollection(CollectionScope::all()); }),
              Kind::noPermissionToDeleteAll);
    EXPECT_TRUE(record("locked").has_value());
    EXPECT_EQ(changesets.size(), 1u);
}

TEST_F(SnippetsRepositoryWritesTest, CommittedWriteSucceedsWhenOnlyTheReloadFails)
{
    openRepository({snippet("a", "A")});
    breakReads();
    // The snippet is saved to the cloud store and only the reading afterwards fails. Throwing here
    // would invite a caller to repeat a write that has already happened, so the batch goes out and
    // the failure is just logged.
    EXPECT_NO_THROW(repository->insert({snippet("b", "B")}, false));
    ASSERT_EQ(changesets.size(), 1u);
    EXPECT_EQ(ids(changesets[0].inserts), QStringList {"b"});
    // The lists keep the last good load.
    EXPECT_EQ(ids(repository->allSnippets()), QStringList {"a"});

    bool reloadLogged = false;
    for (const LogEntry &entry : DebugLogStore::shared().entries()) {
        reloadLogged = reloadLogged
            || entry.message.startsWith(
                QStringLiteral("Database could not reload snippets after a saved change: "));
    }
    EXPECT_TRUE(reloadLogged);
}

TEST_F(SnippetsRepositoryWritesTest, UnreadableLibraryAtCreationStopsTheProcess)
{
    // In this style the child process runs the test again from the start instead of going on from
    // a fork, which would carry over only the calling thread and could leave locks of other
    // threads held.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only the store is opened here; the repository must be created inside EXPECT_EXIT, because
    // that is what ends the process.
    openStore({snippet("a", "A")});
    breakReads();
    // An orderly end with a status, never an abort that looks like a crash.
    EXPECT_EXIT(makeRepository(), ::testing::ExitedWithCode(EXIT_FAILURE),
                "Could not access snippets database");
}

TEST_F(SnippetsRepositoryWritesTest, BatchOfAGoneRepositoryIsOnlyLogged)
{
    openRepository();
    // The test's subscription goes first, then the repository; the callback in the database stays
    // set and must work without the repository.
    subscription.cancel();
    repository.reset();
    ASSERT_TRUE(database->onSnippetsChanged);
    database->onSnippetsChanged(DatabaseChanges {
        {}, {}, {DatabaseChange {DatabaseChangeSource::app, QStringLiteral("x"), std::nullopt}}});
    EXPECT_TRUE(logged(QStringLiteral("Database changes - inserts: 0, updates: 0, deletions: 1")));
}

TEST_F(SnippetsRepositoryWritesTest, TagFilterWorksOnTheLoadedLibraryWhileTheStoreCannotBeRead)
{
    openRepository({snippet("a", "A", std::nullopt, QStringList {"x"}),
                    snippet("b", "B", std::nullopt, QStringList {"y"})});
    breakReads();
    // Selecting a tag filters the list in memory, so it takes effect and is stored although the
    // snippet table is gone.
    repository->setSelectedTags({"y"});
    EXPECT_EQ(repository->selectedTags(), QStringList {"y"});
    EXPECT_EQ(sharedSettings->selectedSnippetTags(), QStringList {"y"});
    EXPECT_EQ(ids(repository->snippetsCollection()), QStringList {"b"});
    // A filter the store must evaluate reports the store's error.
    EXPECT_THROW(
        repository->filterSnippets(platform::Predicate::allOf({}), CollectionScope::all(), {}),
        platform::PersistenceError);
}

} // namespace
