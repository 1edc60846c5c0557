/*
 * Checks the subjects themselves: who receives a value, what a token's life means for its
 * subscription, and what holds when callbacks or other threads interfere. A passthrough subject
 * delivers only to those subscribed at the time, while CurrentValueSubject and Published first
 * replay the value they hold. The threaded tests keep a sender running while the main thread
 * subscribes or cancels.
 */
#include "Platform/Combine/CurrentValueSubject.h"
#include "Platform/Combine/PassthroughSubject.h"
#include "Platform/Combine/Published.h"

#include <QString>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::Cancellable;
using platform::CurrentValueSubject;
using platform::PassthroughSubject;
using platform::Published;
using platform::Unit;

TEST(PassthroughSubject, DeliversToPresentSubscribersUntilCancelled)
{
    PassthroughSubject<int> subject;
    subject.send(1);
    std::vector<int> first;
    std::vector<int> second;
    Cancellable a = subject.sink([&](const int &v) { first.push_back(v); });
    {
        // b is cancelled by its destructor at the end of the block, so second gets 2 but not 3.
        // The 1 sent before anyone subscribed is lost.
        Cancellable b = subject.sink([&](const int &v) { second.push_back(v); });
        subject.send(2);
    }
    subject.send(3);
    a.cancel();
    EXPECT_FALSE(a.isActive());
    subject.send(4);
    EXPECT_EQ(first, (std::vector<int> {2, 3}));
    EXPECT_EQ(second, (std::vector<int> {2}));
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

TEST(PassthroughSubject, MovedTokenKeepsTheSubscription)
{
    PassthroughSubject<int> subject;
    int calls = 0;
    Cancellable kept;
    {
        Cancellable token = subject.sink([&](const int &) { ++calls; });
        // The moved-from token is destroyed right after this and must not end the subscription,
        // which now belongs to kept.
        kept = std::move(token);
    }
    subject.send(1);
    EXPECT_EQ(calls, 1);
    // Assigning an empty token over kept releases the subscription it held.
    kept = Cancellable();
    subject.send(2);
    EXPECT_EQ(calls, 1);
}

TEST(PassthroughSubject, SubscriberCancelledDuringDeliveryIsNotCalled)
{
    PassthroughSubject<int> subject;
    std::vector<char> calls;
    // Declared before first, whose callback cancels it. Delivery follows the order of subscribing,
    // so second is cancelled before its turn in the very first send.
    Cancellable second;
    Cancellable first = subject.sink([&](const int &) {
        calls.push_back('a');
        second.cancel();
    });
    second = subject.sink([&](const int &) { calls.push_back('b'); });
    subject.send(1);
    subject.send(2);
    EXPECT_EQ(calls, (std::vector<char> {'a', 'a'}));
}

TEST(PassthroughSubject, CallbackMayCancelItselfSubscribeAndSendWithoutDeadlock)
{
    PassthroughSubject<int> subject;
    std::vector<int> seen;
    std::vector<int> late;
    Cancellable self;
    Cancellable added;
    // On 1 the callback adds a subscriber and sends 2 from within the delivery; on 2 it cancels
    // itself. The added subscriber misses the 1 under way, gets the nested 2, and alone receives
    // 3.
    self = subject.sink([&](const int &v) {
        seen.push_back(v);
        if (v == 1) {
            added = subject.sink([&](const int &w) { late.push_back(w); });
            subject.send(2);
        } else {
            self.cancel();
        }
    });
    subject.send(1);
    subject.send(3);
    EXPECT_EQ(seen, (std::vector<int> {1, 2}));
    EXPECT_EQ(late, (std::vector<int> {2, 3}));
}

TEST(PassthroughSubject, SendsFromManyThreadsAllArrive)
{
    PassthroughSubject<int> subject;
    std::atomic<long> sum = 0;
    int calls = 0; // deliveries to one subscriber never overlap
    Cancellable a = subject.sink([&](const int &v) { sum += v; });
    Cancellable b = subject.sink([&](const int &) { ++calls; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&subject] {
            for (int i = 1; i <= 1000; ++i) {
                subject.send(i);
            }
        });
    }
    for (auto &thread : threads) {
        thread.join();
    }
    // The numbers 1 to 1000 add up to 500500, once for each of the 8 threads.
    EXPECT_EQ(sum.load(), 8L * 500500L);
    EXPECT_EQ(calls, 8000);
}

TEST(PassthroughSubject, NoCallAfterCancelReturnsWhileAnotherThreadSends)
{
    PassthroughSubject<int> subject;
    std::atomic<int> calls = 0;
    std::atomic<bool> stop = false;
    Cancellable token = subject.sink([&](const int &) {
        // The pause makes it likely that cancel is called while a callback is running on the
        // sender thread.
        std::this_thread::sleep_for(1ms);
        ++calls;
    });
    std::thread sender([&] {
        while (!stop) {
            subject.send(0);
        }
    });
    while (calls.load() < 3) {
        std::this_thread::yield();
    }
    token.cancel();
    // Valid only if cancel waits for a running callback; otherwise its increment could still land
    // after this read.
    const int atCancel = calls.load();
    // The sender keeps sending during this wait, so a delivery after cancel would be counted.
    std::this_thread::sleep_for(20ms);
    stop = true;
    sender.join();
    EXPECT_EQ(calls.load(), atCancel);
}

TEST(PassthroughSubject, TokenOutlivingTheSubjectCancelsSafely)
{
    Cancellable token;
    {
        PassthroughSubject<QString> subject;
        token = subject.sink([](const QString &) {});
    }
    // The subject is gone by now; the test passes if this call returns normally.
    token.cancel();
    SUCCEED();
}

TEST(PassthroughSubject, SignalOnlySubjectOfUnit)
{
    PassthroughSubject<Unit> subject;
    int calls = 0;
    // For Unit the callback may take no argument, and send needs none.
    Cancellable token = subject.sink([&] { ++calls; });
    subject.send();
    subject.send(Unit {});
    EXPECT_EQ(calls, 2);
}

TEST(CurrentValueSubject, NewSubscriberGetsTheCurrentValueFirst)
{
    CurrentValueSubject<QString> subject(QStringLiteral("a"));
    subject.send(QStringLiteral("b"));
    EXPECT_EQ(subject.value(), QStringLiteral("b"));
    std::vector<QString> seen;
    Cancellable token = subject.sink([&](const QString &v) { seen.push_back(v); });
    subject.send(QStringLiteral("c"));
    // The "a" was replaced before anyone subscribed and is never seen.
    EXPECT_EQ(seen, (std::vector<QString> {QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(subject.value(), QStringLiteral("c"));
}

TEST(CurrentValueSubject, NoLaterValueOvertakesTheReplayedOne)
{
    CurrentValueSubject<int> subject(0);
    std::atomic<bool> stop = false;
    std::thread sender([&] {
        for (int i = 1; !stop; ++i) {
            subject.send(i);
        }
    });
    // Makes sure the sender is running before the first subscription.
    while (subject.value() == 0) {
        std::this_thread::yield();
    }
    bool ordered = true;
    for (int round = 0; round < 500; ++round) {
        // The mutex and last are declared before the token, so they are destroyed after it has
        // cancelled, when no callback can use them any more.
        std::mutex mutex;
        std::optional<int> last;
        Cancellable token = subject.sink([&](const int &v) {
            std::lock_guard lock(mutex);
            // The sender only counts upwards, so an equal or smaller value means that a newer one
            // overtook the replayed one.
            if (last && v <= *last) {
                ordered = false;
            }
            last = v;
        });
    }
    stop = true;
    sender.join();
    EXPECT_TRUE(ordered);
}

TEST(Published, HoldsTheValueAndPublishesEveryAssignment)
{
    Published<int> count(1);
    std::vector<int> seen;
    Cancellable token = count.sink([&](const int &v) { seen.push_back(v); });
    count = 2;
    count.set(2);
    EXPECT_EQ(count.value(), 2);
    // The 2 appears twice: assigning an equal value is published again unless removeDuplicates is
    // put in between.
    EXPECT_EQ(seen, (std::vector<int> {1, 2, 2}));
}
