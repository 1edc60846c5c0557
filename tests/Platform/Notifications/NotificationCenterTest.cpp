/*
 * Exercises a notification center that delivers posts by name to registered observers. addObserver
 * returns a token, and the observer stays registered until the token is cancelled or destroyed, so
 * each test keeps its tokens in variables for as long as it expects calls. The tests check
 * delivery straight after post(), without running an event loop. They also cover changes made from
 * inside an observer and from several threads at once.
 */
#include "Platform/Notifications/NotificationCenter.h"

#include <QObject>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using platform::Cancellable;
using platform::Notification;
using platform::NotificationCenter;

TEST(NotificationCenter, ObserversOfTheNameGetTheNameAndSender)
{
    NotificationCenter center;
    QObject sender;
    std::vector<Notification> seen;
    int other = 0;
    Cancellable a = center.addObserver(QStringLiteral("tagsUpdated"),
                                       [&](const Notification &n) { seen.push_back(n); });
    Cancellable b = center.addObserver(QStringLiteral("databaseImported"),
                                       [&](const Notification &) { ++other; });
    center.post(QStringLiteral("tagsUpdated"), &sender);
    // A post without a sender still reaches the observers; they see a null sender.
    center.post(QStringLiteral("tagsUpdated"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, QStringLiteral("tagsUpdated"));
    EXPECT_EQ(seen[0].sender, &sender);
    EXPECT_EQ(seen[1].sender, nullptr);
    EXPECT_EQ(other, 0);
}

TEST(NotificationCenter, AnObserverCanIgnoreItsOwnPosts)
{
    // Two live listeners of one name; each reacts only to the other's posts.
    struct Listener
    {
        NotificationCenter &center;
        int reloads = 0;
        Cancellable token;
        // The observer captures this, so a Listener must not move to another address while its
        // token is alive.
        explicit Listener(NotificationCenter &c)
            : center(c)
        {
            token
                = center.addObserver(QStringLiteral("tagsUpdated"), [this](const Notification &n) {
                      // The sender is compared by address only, which is why a plain struct that
                      // is no QObject can be one.
                      if (n.sender != this) {
                          ++reloads;
                      }
                  });
        }
        void changed() { center.post(QStringLiteral("tagsUpdated"), this); }
    };
    NotificationCenter center;
    Listener first(center);
    Listener second(center);
    first.changed();
    EXPECT_EQ(first.reloads, 0);
    EXPECT_EQ(second.reloads, 1);
}

TEST(NotificationCenter, DestroyedTokenRemovesTheObserver)
{
    NotificationCenter center;
    int calls = 0;
    {
        // The inner block ends the token's life between the two posts, so only the first is
        // counted.
        Cancellable token
            = center.addObserver(QStringLiteral("n"), [&](const Notification &) { ++calls; });
        center.post(QStringLiteral("n"));
    }
    center.post(QStringLiteral("n"));
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, ObserversMayPostAndRemoveThemselvesDuringDelivery)
{
    NotificationCenter center;
    std::vector<QString> trace;
    // Declared before it is assigned because the observer refers to it by reference and cancels it
    // from within its own call.
    Cancellable first;
    first = center.addObserver(QStringLiteral("a"), [&](const Notification &) {
        trace.push_back(QStringLiteral("a"));
        // The running observer removes itself and then posts again from inside the delivery.
        // Neither may block or upset the outer post. The second post of "a" finds no observer
        // left, so the trace is "a", "b" and nothing more.
        first.cancel();
        center.post(QStringLiteral("b"));
    });
    Cancellable second = center.addObserver(
        QStringLiteral("b"), [&](const Notification &) { trace.push_back(QStringLiteral("b")); });
    center.post(QStringLiteral("a"));
    center.post(QStringLiteral("a"));
    EXPECT_EQ(trace, (std::vector<QString> {QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(NotificationCenter, PostsFromManyThreadsAllArrive)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    std::atomic<int> calls = 0;
    Cancellable token
        = center.addObserver(QStringLiteral("threaded"), [&](const Notification &) { ++calls; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&center] {
            for (int i = 0; i < 500; ++i) {
                center.post(QStringLiteral("threaded"));
                // Adds an observer and removes it at the end of each round, so the list of
                // observers changes while other threads are posting. Its empty body leaves the
                // count alone.
                Cancellable transient
                    = center.addObserver(QStringLiteral("threaded"), [](const Notification &) {});
            }
        });
    }
    for (auto &thread : threads) {
        thread.join();
    }
    // 8 threads with 500 posts each make 4000 calls; a lost or doubled delivery would change the
    // number.
    EXPECT_EQ(calls.load(), 4000);
}
