/*
 * Tests the change feed with the real main queue and a second process that writes to the same
 * stores. A test opens the app's database, runs the writer program to its end and then waits until
 * the expected change turns up in batches. The feed has to wake up by itself, so the checks wait
 * with a time limit instead of draining a queue. The changes are looked up across the collected
 * batches, since their split is not fixed.
 */
#include "StoreFixture.h"

#include "tests/support/EventLoop.h"

#include <QProcess>
#include <QProcessEnvironment>

using quillary::CoreDatabase;
using quillary::DatabaseChange;
using quillary::DatabaseChanges;
using quillary::DatabaseChangeSource;

namespace {

// The real main queue and a second real process: what the app sees of the share entry.
class CrossProcessTest : public storetest::StoreFixture
{
protected:
    // Leaves the queue of the environment at its default, unlike tests that drive time by hand.
    // The application counts as inactive, which keeps activity pulses out. The callback captures
    // this, so the returned database must not outlive the fixture; as a local of the test it does
    // not.
    std::unique_ptr<CoreDatabase> openOnMainQueue()
    {
        CoreDatabase::Environment made;
        made.isApplicationActive = [] { return false; };
        made.notificationCenter = &center;
        auto database = std::make_unique<CoreDatabase>(made);
        database->onSnippetsChanged = [this](const DatabaseChanges &c) { batches.push_back(c); };
        return database;
    }

    // The set is passed as a pointer to member, so one search serves inserts, updates and
    // deletions. Source and id have to match in the same change.
    bool received(const QSet<DatabaseChange> DatabaseChanges::*set, DatabaseChangeSource source,
                  const QString &id) const
    {
        for (const DatabaseChanges &batch : batches) {
            for (const DatabaseChange &change : batch.*set) {
                if (change.source == source && change.id == id) {
                    return true;
                }
            }
        }
        return false;
    }

    // Returns after the writer has exited, so its commit is done by then. With asApp a third
    // argument tells it to write as the app. A failed ASSERT leaves this helper but not the
    // calling test, which then goes on to its own wait.
    void runShareEntry(const QString &id, bool asApp = false)
    {
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child has to find the same folder, so the container's entries override inherited
        // ones. They are split at the first equals sign, since a value may contain more: A=b=c
        // becomes A and b=c.
        for (const QString &entry : container.environment()) {
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            env.insert(entry.left(equals), entry.mid(equals + 1));
        }
        // In a build with AddressSanitizer a leak report at exit would change the exit code that
        // is checked below.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        writer.setProcessEnvironment(env);
        QStringList arguments {id, QStringLiteral("Shared")};
        if (asApp) {
            arguments.append(QStringLiteral("app"));
        }
        writer.start(QStringLiteral(STORE_SHARE_ENTRY_WRITER_PATH), arguments);
        ASSERT_TRUE(writer.waitForFinished(30000));
        ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        EXPECT_EQ(writer.readAllStandardOutput().trimmed(), "saved");
    }
};

} // namespace

TEST_F(CrossProcessTest, ShareEntryWritesReachTheAppAsRemote)
{
    const auto database = openOnMainQueue();
    runShareEntry(QStringLiteral("from-share-entry"));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return received(&DatabaseChanges::inserts, DatabaseChangeSource::remote,
                        "from-share-entry");
    }));
    EXPECT_FALSE(
        received(&DatabaseChanges::inserts, DatabaseChangeSource::app, "from-share-entry"));

    // The app's own save comes back through the same feed as its own.
    platform::ManagedObjectContext &context = database->viewContext();
    insert(context, *database, storetest::makeSnippet("from-app"));
    context.save();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return received(&DatabaseChanges::inserts, DatabaseChangeSource::app, "from-app");
    }));
}

TEST_F(CrossProcessTest, TheShareEntryHasItsOwnPositionInTheHistory)
{
    const auto database = openOnMainQueue();
    platform::ManagedObjectContext &context = database->viewContext();
    insert(context, *database, storetest::makeSnippet("before"));
    context.save();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return received(&DatabaseChanges::inserts, DatabaseChangeSource::app, "before"); }));
    // Read after the app's own insert has arrived, so the later rise comes from the writer's
    // commit and not from this one.
    const QDateTime appPosition = database->lastHistoryFetchDate();

    // The share entry's own pass reads the whole history from its own position; the app's
    // position is not moved by it.
    runShareEntry(QStringLiteral("second"));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return received(&DatabaseChanges::inserts, DatabaseChangeSource::remote, "second");
    }));
    EXPECT_GT(database->lastHistoryFetchDate(), appPosition);
}

TEST_F(CrossProcessTest, EachProcessOfTheAppRoleSeesTheOthersCommitsExactlyOnce)
{
    const auto database = openOnMainQueue();
    // Counts an id over the batches received so far, so a commit published in two passes gives 2
    // where received() would still just say true.
    auto count = [this](const QString &id) {
        int seen = 0;
        for (const DatabaseChanges &batch : batches) {
            for (const DatabaseChange &change : batch.inserts) {
                seen += change.id == id ? 1 : 0;
            }
        }
        return seen;
    };
    // The other process writes as the app too and reads its own feed at once, moving the
    // stored position past its commit before this process has read it.
    for (const QString &id : {QStringLiteral("cli-1"), QStringLiteral("cli-2")}) {
        // The second round repeats the check after this process has moved its own position once,
        // so a feed that works for one commit and then stalls is noticed.
        runShareEntry(id, true);
        ASSERT_TRUE(testsupport::waitUntil([&] { return count(id) > 0; }))
            << id.toStdString() << " never reached this process";
    }
    database->processRemoteChanges();
    // The condition is never true, so this simply runs the event loop for 200 milliseconds. It
    // gives a repeated publication time to show up before the counts are compared with 1.
    testsupport::waitUntil([] { return false; }, 200);
    EXPECT_EQ(count(QStringLiteral("cli-1")), 1);
    EXPECT_EQ(count(QStringLiteral("cli-2")), 1);
}
