/*
 * Checks where and when posted work runs: on the main thread in order, or on some other thread for
 * the global queue. Main-queue work needs the event loop, so a test first posts, then checks that
 * nothing ran yet, then lets waitUntil turn the loop until the expected count is reached. Counters
 * touched by other threads are atomic or behind the mutex of a shared record; those touched only
 * on the main thread are plain.
 */
#include "Platform/Dispatch/DispatchQueue.h"

#include "tests/support/EventLoop.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::DispatchQueue;

namespace {

// Both vectors grow under one lock, so order[i] and threads[i] describe the same piece of work.
struct Record
{
    std::mutex mutex;
    std::vector<int> order;
    std::vector<QThread *> threads;

    void add(int value)
    {
        std::lock_guard lock(mutex);
        order.push_back(value);
        threads.push_back(QThread::currentThread());
    }
    std::size_t size()
    {
        std::lock_guard lock(mutex);
        return order.size();
    }
};

} // namespace

TEST(MainQueue, WorkPostedFromAWorkerRunsOnTheMainThreadInOrder)
{
    Record record;
    std::thread worker([&record] {
        for (int i = 0; i < 200; ++i) {
            DispatchQueue::main().async([&record, i] { record.add(i); });
        }
    });
    worker.join();
    ASSERT_TRUE(testsupport::waitUntil([&] { return record.size() == 200; }));
    // The vectors are read without the lock here because all 200 pieces have run and the worker is
    // joined.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(record.order[i], i);
        EXPECT_EQ(record.threads[i], QCoreApplication::instance()->thread());
    }
}

TEST(MainQueue, AsyncReturnsBeforeTheWorkRunsEvenOnTheMainThread)
{
    ASSERT_TRUE(DispatchQueue::isMainThread());
    int ran = 0;
    DispatchQueue::main().async([&ran] { ++ran; });
    EXPECT_EQ(ran, 0);
    // A zero delay is still a post, not a direct call, so the count stays 0 until the loop turns
    // and then reaches 2.
    DispatchQueue::main().asyncAfter(0ms, [&ran] { ++ran; });
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(testsupport::waitUntil([&] { return ran == 2; }));
}

TEST(MainQueue, DelayedWorkRunsByDeadlineAndNotEarly)
{
    Record record;
    // Taken before any post, so each measured time covers at least its delay and the lower bounds
    // below hold even if posting is slow.
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::chrono::steady_clock::duration> elapsed(4);
    auto post = [&](std::chrono::milliseconds delay, int id) {
        DispatchQueue::main().asyncAfter(delay, [&, id] {
            elapsed[id] = std::chrono::steady_clock::now() - start;
            record.add(id);
        });
    };
    // The posting order differs from the deadlines on purpose. Ids 0 and 1 share 20ms and must
    // keep the order they were posted in, which gives 0, 1, 2, 3.
    post(60ms, 3);
    post(20ms, 0);
    post(40ms, 2);
    post(20ms, 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return record.size() == 4; }));
    EXPECT_EQ(record.order, (std::vector<int> {0, 1, 2, 3}));
    EXPECT_GE(elapsed[0], 20ms);
    EXPECT_GE(elapsed[2], 40ms);
    EXPECT_GE(elapsed[3], 60ms);
    for (QThread *thread : record.threads) {
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    }
}

TEST(MainQueue, AsyncFromAnotherThreadDoesNotRunWhileTheMainThreadIsBusy)
{
    std::atomic<bool> ran = false;
    std::thread worker([&ran] { DispatchQueue::main().async([&ran] { ran = true; }); });
    worker.join();
    // Sleeping blocks the main thread without turning its event loop, so work that is already
    // posted has to stay waiting.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(testsupport::waitUntil([&] { return ran.load(); }));
}

TEST(GlobalQueue, RunsWorkOffTheMainThread)
{
    std::atomic<int> offMain = 0;
    for (int i = 0; i < 20; ++i) {
        DispatchQueue::global().async([&offMain] {
            if (!DispatchQueue::isMainThread()) {
                ++offMain;
            }
        });
    }
    DispatchQueue::global().asyncAfter(10ms, [&offMain] {
        if (!DispatchQueue::isMainThread()) {
            ++offMain;
        }
    });
    // Work that ran on the main thread would not be counted, so 21 is reached only if the 20
    // immediate pieces and the delayed one all ran elsewhere.
    EXPECT_TRUE(testsupport::waitUntil([&] { return offMain.load() == 21; }));
}

TEST(DispatchQueue, MainAndGlobalAreTheSameQueuesFromAnyThread)
{
    DispatchQueue *mainFromWorker = nullptr;
    DispatchQueue *globalFromWorker = nullptr;
    std::thread worker([&] {
        mainFromWorker = &DispatchQueue::main();
        globalFromWorker = &DispatchQueue::global();
    });
    worker.join();
    EXPECT_EQ(mainFromWorker, &DispatchQueue::main());
    EXPECT_EQ(globalFromWorker, &DispatchQueue::global());
    EXPECT_NE(&DispatchQueue::main(), &DispatchQueue::global());
}
