/*
 * Checks how the app delegate answers remote notifications and which orientations it reports. A
 * fake store supplies the delegate's two-part pass and holds the second part on a semaphore, so a
 * test can look at the state before and after the pass ends. Pushes go in through the process-wide
 * RemoteNotifications object and come back through a callback. Because that object and the debug
 * log outlive a test, the fixture clears the log before each test and unregisters after it.
 */
#include "Quillary/App/AppDelegate.h"
#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Foundation/OrientationLock.h"

#include "tests/support/EventLoop.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <semaphore>

using namespace quillary;
using platform::BackgroundFetchResult;

namespace {

// A store whose pass blocks until the test lets it go, and that notes where it ran.
struct FakeStore
{
    // Both functions capture this, so the store has to outlive the delegate and a running pass;
    // the tests declare the store before the delegate for that reason.
    AppDelegate::RemoteChangePass pass()
    {
        return {[this] { ++prepared; },
                [this] {
                    // Set before blocking, so a non-null thread tells the test that the pass has
                    // started.
                    passThread = QThread::currentThread();
                    // The count below goes up after the release, so passes == 1 means a finished
                    // pass, not a started one.
                    release.acquire();
                    ++passes;
                }};
    }
    std::atomic<int> prepared {0};
    std::atomic<int> passes {0};
    std::atomic<QThread *> passThread {nullptr};
    std::binary_semaphore release {0};
};

int cloudLines()
{
    int count = 0;
    for (const auto &entry : DebugLogStore::shared().entries()) {
        count += entry.category == QLatin1String("cloud")
            && entry.message == QLatin1String("Received CloudKit Remote Notification");
    }
    return count;
}

class AppDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reader reports true and the writer drops its value, so these two functions keep no
        // setting between tests.
        DebugLogStore::shared().setDiagnoseStorage([] { return true; }, [](bool) {});
        DebugLogStore::shared().clear();
    }
    void TearDown() override { platform::RemoteNotifications::shared().unregister(); }
};

} // namespace

TEST_F(AppDelegateTest, CloudPushRunsOnePassOnAWorkerAndAnswersNewDataWhenItEnds)
{
    FakeStore store;
    AppDelegate delegate(store.pass());
    ASSERT_TRUE(delegate.didFinishLaunching());

    std::optional<BackgroundFetchResult> answer;
    platform::RemoteNotifications::shared().post(
        {{QStringLiteral("ck"), QVariantMap {{QStringLiteral("nid"), QStringLiteral("1")}}}},
        [&](BackgroundFetchResult result) { answer = result; });
    // The main thread keeps running while the pass waits.
    ASSERT_TRUE(testsupport::waitUntil([&] { return store.passThread.load() != nullptr; }));
    // Gives a premature answer 100 ms of event loop time to show up before its absence is checked.
    testsupport::spinFor(100);
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(store.prepared.load(), 1);
    EXPECT_NE(store.passThread.load(), QThread::currentThread());
    EXPECT_EQ(cloudLines(), 1);

    store.release.release();
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, BackgroundFetchResult::newData);
    EXPECT_EQ(store.passes.load(), 1);
}

TEST_F(AppDelegateTest, OtherPushesAnswerNoDataAndLogNothing)
{
    FakeStore store;
    AppDelegate delegate(store.pass());
    delegate.didFinishLaunching();
    // No payload here holds the exact key "ck"; the last one has "CK", so a match that ignored
    // case would fail.
    for (const QVariantMap &payload :
         {QVariantMap {}, QVariantMap {{QStringLiteral("aps"), QVariantMap {}}},
          QVariantMap {{QStringLiteral("CK"), 1}}}) {
        // Fresh for each payload, or the answer to the previous push would end the wait at once.
        std::optional<BackgroundFetchResult> answer;
        platform::RemoteNotifications::shared().post(
            payload, [&](BackgroundFetchResult result) { answer = result; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, BackgroundFetchResult::noData);
    }
    EXPECT_EQ(store.prepared.load(), 0);
    EXPECT_EQ(store.passes.load(), 0);
    EXPECT_EQ(cloudLines(), 0);
}

TEST_F(AppDelegateTest, BeforeLaunchAPushIsAnsweredFailed)
{
    std::optional<BackgroundFetchResult> answer;
    platform::RemoteNotifications::shared().post(
        {{QStringLiteral("ck"), QVariantMap {}}},
        [&](BackgroundFetchResult result) { answer = result; });
    // There is no wait, so the answer has to come before post() returns. An empty optional differs
    // from failed, so a missing answer fails too.
    EXPECT_EQ(answer, BackgroundFetchResult::failed);
}

TEST_F(AppDelegateTest, SceneConfigurationAndOrientationsFollowTheStoredLock)
{
    AppDelegate delegate(AppDelegate::RemoteChangePass {});
    EXPECT_EQ(AppDelegate::configurationForConnecting(), QStringLiteral("Default Configuration"));
    EXPECT_EQ(delegate.supportedInterfaceOrientations(), InterfaceOrientationMask::all);
    lockOrientation(InterfaceOrientationMask::portrait, InterfaceOrientation::portrait);
    EXPECT_EQ(delegate.supportedInterfaceOrientations(), InterfaceOrientationMask::portrait);
    // Also puts the process-wide lock back to the value the test started from.
    lockOrientation(InterfaceOrientationMask::all, InterfaceOrientation::portrait);
    EXPECT_EQ(delegate.supportedInterfaceOrientations(), InterfaceOrientationMask::all);
}
