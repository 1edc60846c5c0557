/*
 * Checks the operators placed between a publisher and its sink: dropping repeats, waiting for a
 * quiet interval and moving delivery to a queue. Most timing is driven by hand through
 * ManualQueue, where nothing runs until the test advances or drains it; two tests use the real
 * main queue. The token from sink must be kept, since destroying it ends the subscription.
 */
#include "Platform/Combine/PassthroughSubject.h"
#include "Platform/Combine/Published.h"
#include "Platform/Dispatch/ManualQueue.h"

#include "tests/support/EventLoop.h"

#include <QString>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::Cancellable;
using platform::DispatchQueue;
using platform::ManualQueue;
using platform::PassthroughSubject;
using platform::Published;

TEST(RemoveDuplicates, DropsOnlyRepeatsOfThePreviousValue)
{
    struct Case
    {
        std::vector<int> sent;
        std::vector<int> passed;
    };
    // Only the value just before counts: in 1, 2, 1, 1, 2 the second 1 passes because it follows a
    // 2, and the third is dropped.
    const std::vector<Case> cases {
        {{}, {}},
        {{1, 1, 1}, {1}},
        {{1, 2, 1, 1, 2}, {1, 2, 1, 2}},
        {{3, 4, 4, 5, 5, 5, 3}, {3, 4, 5, 3}},
    };
    for (const Case &c : cases) {
        PassthroughSubject<int> subject;
        std::vector<int> passed;
        Cancellable token = subject.publisher().removeDuplicates().sink(
            [&](const int &v) { passed.push_back(v); });
        for (int v : c.sent) {
            subject.send(v);
        }
        EXPECT_EQ(passed, c.passed);
    }
}

TEST(RemoveDuplicates, OnAPublishedValueSkipsAssigningTheSameValue)
{
    Published<QString> query;
    std::vector<QString> seen;
    Cancellable token
        = query.publisher().removeDuplicates().sink([&](const QString &v) { seen.push_back(v); });
    query = QStringLiteral("a");
    query = QStringLiteral("a");
    query = QString();
    // The first entry is the initial value, replayed on subscribing. The last one equals it but
    // passes, because "a" came between.
    EXPECT_EQ(seen, (std::vector<QString> {QString(), QStringLiteral("a"), QString()}));
}

TEST(Debounce, PassesTheNewestValueOnceTheIntervalIsQuiet)
{
    ManualQueue queue;
    PassthroughSubject<int> subject;
    std::vector<std::pair<int, std::chrono::milliseconds>> seen;
    Cancellable token = subject.publisher().debounce(300ms, queue).sink([&](const int &v) {
        seen.emplace_back(v, queue.now());
    });
    subject.send(1);
    queue.advance(100ms);
    subject.send(2);
    queue.advance(100ms);
    subject.send(3);
    // The sends at 0, 100 and 200 ms each restart the wait, so 3 is due at 500 ms and nothing may
    // arrive at 499.
    queue.advance(299ms);
    EXPECT_TRUE(seen.empty());
    queue.advance(1ms);
    subject.send(4);
    // 4 was sent at 500 ms and is recorded at 800, not 1500: during a callback the queue's clock
    // shows the due time.
    queue.advance(1000ms);
    const std::vector<std::pair<int, std::chrono::milliseconds>> expected {{3, 500ms}, {4, 800ms}};
    EXPECT_EQ(seen, expected);
}

TEST(Debounce, CancelledSubscriptionDropsThePendingValue)
{
    ManualQueue queue;
    PassthroughSubject<int> subject;
    int calls = 0;
    Cancellable token
        = subject.publisher().debounce(50ms, queue).sink([&](const int &) { ++calls; });
    subject.send(1);
    token.cancel();
    queue.advance(100ms);
    EXPECT_EQ(calls, 0);
    // Cancelling at the end of the chain also unsubscribes from the subject at its start.
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

TEST(Debounce, WorksOnTheMainQueueWithRealTime)
{
    PassthroughSubject<int> subject;
    std::vector<int> seen;
    Cancellable token
        = subject.publisher().debounce(100ms, DispatchQueue::main()).sink([&](const int &v) {
              seen.push_back(v);
          });
    for (int i = 0; i < 5; ++i) {
        subject.send(i);
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return !seen.empty(); }));
    // Waits longer than the interval, so a wrong second delivery would show up.
    testsupport::spinFor(150);
    EXPECT_EQ(seen, (std::vector<int> {4}));
}

TEST(ReceiveOn, DeliversOnTheMainThreadInOrder)
{
    PassthroughSubject<int> subject;
    std::vector<int> seen;
    bool allOnMain = true;
    Cancellable token = subject.publisher().receiveOnMain().sink([&](const int &v) {
        allOnMain = allOnMain && DispatchQueue::isMainThread();
        seen.push_back(v);
    });
    std::thread sender([&subject] {
        for (int i = 0; i < 100; ++i) {
            subject.send(i);
        }
    });
    // Joining blocks the main thread, so this returns only because send does not wait for
    // delivery.
    sender.join();
    ASSERT_TRUE(testsupport::waitUntil([&] { return seen.size() == 100; }));
    EXPECT_TRUE(allOnMain);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(seen[i], i);
    }
}

TEST(ReceiveOn, ValuesQueuedBeforeCancelAreNotDelivered)
{
    ManualQueue queue;
    PassthroughSubject<int> subject;
    int calls = 0;
    Cancellable token = subject.publisher().receiveOn(queue).sink([&](const int &) { ++calls; });
    subject.send(1);
    EXPECT_EQ(calls, 0);
    queue.runPending();
    EXPECT_EQ(calls, 1);
    subject.send(2);
    // 2 is already queued here; cancelling must still stop it.
    token.cancel();
    queue.runPending();
    EXPECT_EQ(calls, 1);
}
