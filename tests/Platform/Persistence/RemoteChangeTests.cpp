/*
 * Exercises the change notifications and cloud hooks of a persistent container that TestStores
 * opens on a temporary folder. The remote-change tests save notes into a named store and poll
 * until an observer has seen that store's name; where nothing is expected, they wait a fixed time
 * instead. The hook tests check the default answers, swap the hooks and put the default back, and
 * post a mirroring event from a second thread. The waits are needed because a callback may arrive
 * after the save or post has returned.
 */
#include "tests/Platform/Persistence/TestStores.h"

#include "tests/support/EventLoop.h"

#include "Platform/Persistence/DefaultCloudHooks.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>

using testsupport::TestStores;

namespace {

// Collects remote changes from the container's thread.
struct Recorder
{
    // Guards both fields below: add() runs on the container's thread while the test's thread polls
    // count().
    std::mutex mutex;
    QStringList stores;
    // Once set it stays set, so a single delivery on the main thread shows even if later ones come
    // from elsewhere.
    bool onMainThread = false;

    void add(const platform::RemoteChange &change)
    {
        std::lock_guard lock(mutex);
        stores.append(change.storeName);
        onMainThread
            = onMainThread || QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    int count(const QString &store)
    {
        std::lock_guard lock(mutex);
        // A store reported twice counts twice, so the tests compare with ">= 1" or an earlier
        // count, not with an exact number of saves.
        return int(stores.count(store));
    }
};

// The store is chosen between insert and save, so that the commit goes to the store under test.
// For a background context the caller wraps this in performAndWait.
void save(platform::ManagedObjectContext &context, const QString &store)
{
    auto note = context.insertObject(QStringLiteral("Note"));
    context.assign(note, store);
    context.save();
}

} // namespace

TEST(PersistenceRemoteChange, CommitsOfThisProcessAreToldOffTheMainThreadForStoresThatAsk)
{
    QTemporaryDir dir;
    auto container = TestStores::open(dir.path());
    Recorder recorder;
    const auto id
        = container->addRemoteChangeObserver([&](const auto &change) { recorder.add(change); });

    save(container->mainContext(), QStringLiteral("cloud"));
    auto background = container->newBackgroundContext();
    background->performAndWait([&] { save(*background, QStringLiteral("shared")); });
    EXPECT_TRUE(testsupport::waitUntil([&] {
        return recorder.count(QStringLiteral("cloud")) >= 1
            && recorder.count(QStringLiteral("shared")) >= 1;
    }));
    // "local" is the one store described without remote-change notifications. There is no event to
    // wait for, so a stray callback gets 200 ms to show up.
    save(container->mainContext(), QStringLiteral("local"));
    testsupport::spinFor(200);
    EXPECT_EQ(recorder.count(QStringLiteral("local")), 0);
    EXPECT_FALSE(recorder.onMainThread);

    container->removeRemoteChangeObserver(id);
    const int before = recorder.count(QStringLiteral("cloud"));
    save(container->mainContext(), QStringLiteral("cloud"));
    testsupport::spinFor(200);
    EXPECT_EQ(recorder.count(QStringLiteral("cloud")), before);
}

TEST(PersistenceRemoteChange, CommitsOfAnotherProcessAreTold)
{
    QTemporaryDir dir;
    auto container = TestStores::open(dir.path());
    Recorder recorder;
    container->addRemoteChangeObserver([&](const auto &change) { recorder.add(change); });

    QProcess writer;
    writer.start(QStringLiteral(PERSISTENCE_WRITER_PATH),
                 {QStringLiteral("write"), dir.path(), QStringLiteral("shared"),
                  QStringLiteral("1"), QStringLiteral("p")});
    // The helper must have ended well before a notification is expected, or its own failure would
    // look like a lost notification.
    ASSERT_TRUE(writer.waitForFinished(20000)) << writer.errorString().toStdString();
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return recorder.count(QStringLiteral("shared")) >= 1; }));
    EXPECT_EQ(container->mainContext().count(platform::FetchRequest {QStringLiteral("Note")}), 1);
    // This process saves nothing, so the single transaction and its author "writer" can only come
    // from the helper.
    const auto history = container->mainContext().historyTransactions(QDateTime());
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].author, QStringLiteral("writer"));
}

TEST(PersistenceRemoteChange, ObserverMayRemoveItselfWhileBeingCalled)
{
    QTemporaryDir dir;
    auto container = TestStores::open(dir.path());
    std::atomic<int> calls {0};
    // Declared before the lambda, which captures it by reference and reads it when called. The
    // first save comes after the assignment, so the callback finds the real id.
    platform::PersistentContainer::ObserverId id = 0;
    id = container->addRemoteChangeObserver([&](const auto &) {
        ++calls;
        // Runs inside the notification itself: a container that held a non-recursive lock around
        // its callbacks would hang here.
        container->removeRemoteChangeObserver(id);
    });
    save(container->mainContext(), QStringLiteral("cloud"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return calls.load() == 1; }));
    save(container->mainContext(), QStringLiteral("cloud"));
    testsupport::spinFor(100);
    EXPECT_EQ(calls.load(), 1);
}

TEST(PersistenceCloudHooks, DefaultIsNoCloudNothingSharedEverythingPermitted)
{
    QTemporaryDir dir;
    auto container = TestStores::open(dir.path());
    platform::CloudHooks &hooks = container->cloudHooks();
    // No note has been saved, so this id names no stored row; the default hooks answer for it all
    // the same.
    const auto id = platform::ObjectId::permanent(QStringLiteral("S"), QStringLiteral("Note"), 1);
    EXPECT_FALSE(hooks.isCloudContainer());
    EXPECT_TRUE(hooks.fetchShares({id}).empty());
    EXPECT_TRUE(hooks.canUpdateRecord(id));
    EXPECT_TRUE(hooks.canDeleteRecord(id));

    struct Cloud : platform::DefaultCloudHooks
    {
        bool isCloudContainer() const override { return true; }
    };
    // The reference "hooks" is not used from here on, since the object behind it may be gone once
    // it is replaced.
    container->setCloudHooks(std::make_shared<Cloud>());
    EXPECT_TRUE(container->cloudHooks().isCloudContainer());
    // cloudHooks() returns a reference, so null cannot mean "no hooks": it brings the default
    // answers back.
    container->setCloudHooks(nullptr);
    EXPECT_FALSE(container->cloudHooks().isCloudContainer());
}

TEST(PersistenceCloudHooks, MirroringEventsReachObserversOnTheMainThread)
{
    QTemporaryDir dir;
    auto container = TestStores::open(dir.path());
    // Empty until the callback has run, which tells "not delivered yet" from an event with default
    // values.
    std::optional<platform::CloudMirroringEvent> received;
    bool onMain = false;
    container->addMirroringEventObserver([&](const platform::CloudMirroringEvent &event) {
        received = event;
        onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    platform::CloudMirroringEvent event;
    event.type = platform::CloudMirroringEvent::Type::Import;
    event.endDate = QDateTime::currentDateTimeUtc();
    event.succeeded = true;
    std::thread poster([&] { container->postMirroringEvent(event); });
    // The main thread is blocked in join(), so a callback meant for it can only run later, during
    // waitUntil.
    poster.join();
    ASSERT_TRUE(testsupport::waitUntil([&] { return received.has_value(); }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(received->type, platform::CloudMirroringEvent::Type::Import);
    EXPECT_TRUE(received->succeeded);
}
