/*
 * Covers what CoreDatabase does around its three SQLite stores: creating them in a private folder,
 * ending the process when they cannot be used, sending activity pulses, and keeping the last sync
 * date and the history position in the app group's defaults. Most tests open a database through
 * the fixture and move time forward on its queue instead of waiting for the clock. Several open
 * the same folder again, because values meant for a later start show up just on a newly built
 * database. The last two follow snippet ids, first through reopening and then through deletion.
 */
#include "StoreFixture.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Persistence/PersistenceError.h"
#include "tests/support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using quillary::CoreDatabase;
using quillary::DbSnippet;

namespace {

using CoreDatabaseTest = storetest::StoreFixture;

// Builds the expected path by hand and not through CoreDatabase::storeDirectory(), so a changed
// folder layout fails these tests instead of moving along with them.
QString storage(const testsupport::TempContainer &container)
{
    return QDir(container.groupDir()).filePath(QStringLiteral("storage"));
}

} // namespace

TEST_F(CoreDatabaseTest, FreshInstallCreatesTheThreeStores)
{
    const auto database = open();
    const QDir folder(storage(container));
    for (const char *file :
         {"cloud-database.sqlite", "shared-database.sqlite", "local-database.sqlite"}) {
        EXPECT_TRUE(folder.exists(QLatin1String(file))) << file;
    }
    EXPECT_EQ(database->cloudStore()->filePath(), folder.filePath("cloud-database.sqlite"));
    EXPECT_EQ(database->sharedStore()->filePath(), folder.filePath("shared-database.sqlite"));
    EXPECT_EQ(database->localStore()->filePath(), folder.filePath("local-database.sqlite"));
    EXPECT_TRUE(logged(QStringLiteral("Store URL: ")
                       + QUrl::fromLocalFile(folder.filePath("cloud-database.sqlite")).toString()));
    EXPECT_TRUE(logged(QStringLiteral("Created local and cloud stores")));
    EXPECT_EQ(database->viewContext().transactionAuthor(), QStringLiteral("app"));
    EXPECT_EQ(open(CoreDatabase::Role::shareEntry)->viewContext().transactionAuthor(),
              QStringLiteral("actionpane"));
}

TEST_F(CoreDatabaseTest, TheStorageFolderIsPrivateAlsoWhenAnEarlierVersionMadeItLooser)
{
    // Keeps the group and other bits alone, so an empty result means that nobody but the owner has
    // access. The mode 0755 set below would leave four bits.
    const auto privateBits = [this] {
        return QFileInfo(storage(container)).permissions()
            & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
               | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    };
    open().reset();
    EXPECT_EQ(privateBits(), QFileDevice::Permissions());
    ASSERT_TRUE(QFile::setPermissions(storage(container),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther));
    // The folder exists by now, so this open passes just when permissions are tightened on an
    // existing folder too, not merely when it is created.
    open().reset();
    EXPECT_EQ(privateBits(), QFileDevice::Permissions());
}

TEST_F(CoreDatabaseTest, UnreadableStoreStopsTheProcess)
{
    // The threadsafe style starts the test program anew for the child instead of going on from a
    // bare fork, which is unreliable once other threads exist. The lines before the check
    // therefore run in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QDir().mkpath(storage(container));
    QFile garbage(QDir(storage(container)).filePath(QStringLiteral("shared-database.sqlite")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 4096 bytes without an SQLite header: the file is there and readable, but it is not a
    // database.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    EXPECT_EXIT(CoreDatabase database(environment()), ::testing::ExitedWithCode(EXIT_FAILURE),
                "Failed to load persistent stores: .*shared-database.sqlite");
    // The file is left as it was: nothing is overwritten on the way out.
    EXPECT_EQ(QFileInfo(garbage.fileName()).size(), 4096);
}

TEST_F(CoreDatabaseTest, MissingAppGroupContainerStopsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QFile blocker(QDir(container.root()).filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The group folder is placed below a plain file. Such a folder cannot be created even by root,
    // so the failure does not depend on the rights of the user running the test.
    qputenv("QUILLARY_GROUP_DIR", QDir(blocker.fileName()).filePath("group").toUtf8());
    EXPECT_EXIT(static_cast<void>(CoreDatabase::storeDirectory()),
                ::testing::ExitedWithCode(EXIT_FAILURE),
                "app group container group.renvaldor.Quillary is not available");
}

TEST_F(CoreDatabaseTest, ActivityPulseOnlyWhileActive)
{
    const auto database = open();
    std::vector<platform::Notification> received;
    const platform::Cancellable token = center.addObserver(
        CoreDatabase::didBecomeActiveNotification(),
        [&](const platform::Notification &notification) { received.push_back(notification); });

    queue.advance(std::chrono::seconds(60));
    EXPECT_TRUE(received.empty());

    active = true;
    // The pulse has a period of 20 seconds. The 60 idle seconds were three whole periods, so 19
    // more bring nothing, the 20th brings the first pulse, and the next 40 bring two more, three
    // in total.
    queue.advance(std::chrono::seconds(19));
    EXPECT_EQ(received.size(), 0u);
    queue.advance(std::chrono::seconds(1));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(CoreDatabase::isActivityPulse(received.front()));
    // The name alone does not make a pulse: a notification that carries nothing else is told apart
    // from it.
    EXPECT_FALSE(CoreDatabase::isActivityPulse({CoreDatabase::didBecomeActiveNotification()}));
    queue.advance(std::chrono::seconds(40));
    EXPECT_EQ(received.size(), 3u);

    active = false;
    queue.advance(std::chrono::seconds(40));
    EXPECT_EQ(received.size(), 3u);
}

TEST_F(CoreDatabaseTest, MirroringEventsSetTheLastSyncDate)
{
    const auto database = open();
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    platform::CloudMirroringEvent event;
    event.type = platform::CloudMirroringEvent::Type::Import;
    event.endDate = first;
    event.succeeded = true;
    // Posted through the container to show that the database listens there. Delivery may come
    // later, hence the wait; the events below go straight to the handler and are checked at once.
    database->persistentContainer().postMirroringEvent(event);
    ASSERT_TRUE(testsupport::waitUntil([&] { return database->lastRemoteSyncDate() == first; }));

    // Neither of the next two events may move the date: this one ends a minute later but failed,
    // and the running one has no end date yet.
    platform::CloudMirroringEvent failed = event;
    failed.endDate = first.addSecs(60);
    failed.succeeded = false;
    database->handleCloudKitEvent(failed);
    platform::CloudMirroringEvent running = event;
    running.endDate.reset();
    database->handleCloudKitEvent(running);
    EXPECT_EQ(database->lastRemoteSyncDate(), first);

    // An export counts like an import once it has succeeded, so the date moves on by 120 seconds.
    platform::CloudMirroringEvent exported = event;
    exported.type = platform::CloudMirroringEvent::Type::Export;
    exported.endDate = first.addSecs(120);
    database->handleCloudKitEvent(exported);
    EXPECT_EQ(database->lastRemoteSyncDate(), first.addSecs(120));

    // Both processes read the same key of the app group's suite.
    const auto suite = platform::UserDefaults::suite(CoreDatabase::appGroupIdentifier());
    EXPECT_EQ(suite->date(QStringLiteral("core-data-last-remote-sync-date")), first.addSecs(120));
    // Setting nullopt removes the key from the suite instead of leaving an empty value behind.
    database->setLastRemoteSyncDate(std::nullopt);
    EXPECT_FALSE(suite->contains(QStringLiteral("core-data-last-remote-sync-date")));
}

TEST_F(CoreDatabaseTest, HistoryPositionsPerRoleInTheSharedSuite)
{
    const auto app = open();
    const auto shareEntry = open(CoreDatabase::Role::shareEntry);
    // An invalid date stands for "nothing read yet", the state of a role that has stored no
    // position.
    EXPECT_FALSE(app->lastHistoryFetchDate().isValid());

    const QDateTime position = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    app->setLastHistoryFetchDate(position);
    EXPECT_EQ(app->lastHistoryFetchDate(), position);
    EXPECT_FALSE(shareEntry->lastHistoryFetchDate().isValid());

    const auto suite = platform::UserDefaults::suite(CoreDatabase::appGroupIdentifier());
    EXPECT_EQ(suite->date(QStringLiteral("core-data-last-fetch-date")), position);
    // The stored position is where the role's next process starts; a running one keeps its own.
    EXPECT_EQ(open()->lastHistoryFetchDate(), position);
    // Puts text where a date belongs. The running database is not disturbed, while a new one
    // starts as if no position had been stored.
    suite->setValue(QStringLiteral("core-data-last-fetch-date"), QStringLiteral("yesterday"));
    EXPECT_EQ(app->lastHistoryFetchDate(), position);
    EXPECT_FALSE(open()->lastHistoryFetchDate().isValid()); // not a date: the distant past
}

TEST_F(CoreDatabaseTest, RecordsWithoutIdGetALastingIdWhenTheStoreOpens)
{
    {
        // The scope closes this database before the next open, which is the moment when missing
        // ids are filled in.
        const auto database = open();
        platform::ManagedObjectContext &context = database->viewContext();
        // A null id and an empty one are both treated as missing. They are set on the managed
        // object directly, under the key for the id.
        for (const QVariant &id : {QVariant(), QVariant(QString())}) {
            const DbSnippet record = DbSnippet::insert(context);
            record.object()->setValue(DbSnippet::Keys::id(), id);
        }
        context.save();
    }
    QStringList ids;
    // The first reopening has to give two different ids. The second has to read the same two
    // again, which shows that they were saved and not made up afresh while reading.
    for (int reopen = 0; reopen < 2; ++reopen) {
        const auto database = open();
        QStringList read;
        for (const auto &object : database->viewContext().fetch(DbSnippet::fetchRequest())) {
            read.append(quillary::SnippetEntity::fromDbSnippet(DbSnippet(object)).id);
        }
        ASSERT_EQ(read.size(), 2);
        EXPECT_NE(read[0], read[1]);
        if (reopen == 0) {
            ids = read;
        } else {
            EXPECT_EQ(read, ids);
        }
    }
}

TEST_F(CoreDatabaseTest, RememberedIdsNameDeletions)
{
    const auto database = open();
    platform::ManagedObjectContext &context = database->viewContext();
    const DbSnippet kept = insert(context, *database, storetest::makeSnippet("kept"));
    DbSnippet renamed = insert(context, *database, storetest::makeSnippet("old"));
    DbSnippet lost = insert(context, *database, storetest::makeSnippet("lost"));
    context.save();
    database->rememberSnippetIds({kept, renamed, lost});
    renamed.setId(QStringLiteral("new"));
    lost.setId(std::nullopt);
    context.save();
    // Remembering a record again replaces what was known: "old" becomes "new", and a record that
    // has lost its id is forgotten. The deletions below can therefore name "kept" and "new", but
    // neither "old" nor "lost".
    database->rememberSnippetIds({renamed, lost});
    // Reads the inserts and edits now and drops them, so the pass after the batch delete is judged
    // on its own.
    drain(*database);
    batches.clear();

    // Without a condition the request covers the three snippets together. The deletions then have
    // to be named from the remembered ids, since the rows are gone when the history is read.
    context.execute(platform::BatchDeleteRequest::matching(DbSnippet::entityName(), std::nullopt));
    drain(*database);
    QStringList deleted;
    for (const quillary::DatabaseChange &change : collected().deletions) {
        deleted.append(change.id);
        EXPECT_EQ(change.source, quillary::DatabaseChangeSource::app);
        EXPECT_EQ(change.cloudHash, std::nullopt);
    }
    deleted.sort();
    EXPECT_EQ(deleted, (QStringList {"kept", "new"}));
}
