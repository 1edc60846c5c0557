/*
 * Drives a queue that has no thread or real clock of its own: posted work waits until runPending
 * or advance is called, and then runs on the caller's thread. Time is virtual and moves by
 * advance, so the delays here cost no real waiting and the results are exact.
 */
#include "Platform/Dispatch/ManualQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::ManualQueue;

TEST(ManualQueue, RunsNothingUntilDrainedThenInPostingOrder)
{
    ManualQueue queue;
    std::string trace;
    queue.async([&] { trace += 'a'; });
    queue.async([&] {
        trace += 'b';
        // Posted while the queue is draining, this goes behind 'c' but is still run by the same
        // runPending, hence 4 run from 3 pending.
        queue.async([&] { trace += 'd'; });
    });
    queue.async([&] { trace += 'c'; });
    EXPECT_EQ(trace, "");
    EXPECT_EQ(queue.pendingCount(), 3u);
    EXPECT_EQ(queue.runPending(), 4u);
    EXPECT_EQ(trace, "abcd");
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST(ManualQueue, DelayedWorkRunsByVirtualDeadline)
{
    ManualQueue queue;
    std::vector<std::pair<char, std::chrono::milliseconds>> ran;
    auto post = [&](std::chrono::milliseconds delay, char id) {
        queue.asyncAfter(delay, [&, id] { ran.emplace_back(id, queue.now()); });
    };
    post(300ms, 'c');
    post(100ms, 'a');
    post(100ms, 'b');
    post(500ms, 'e');
    queue.async([&] { ran.emplace_back('0', queue.now()); });

    EXPECT_EQ(queue.runPending(), 1u);
    // At 99ms nothing is due. Another 201ms makes 300ms, which runs a and b (100ms) and c, whose
    // deadline is exactly 300ms; e at 500ms stays pending.
    EXPECT_EQ(queue.advance(99ms), 0u);
    EXPECT_EQ(queue.advance(201ms), 3u);
    EXPECT_EQ(queue.now(), 300ms);
    const std::vector<std::pair<char, std::chrono::milliseconds>> expected {
        {'0', 0ms}, {'a', 100ms}, {'b', 100ms}, {'c', 300ms}};
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(queue.pendingCount(), 1u);
}

TEST(ManualQueue, WorkPostedWhileAdvancingIsDueFromTheItemsDeadline)
{
    ManualQueue queue;
    std::vector<std::chrono::milliseconds> times;
    queue.asyncAfter(100ms, [&] {
        times.push_back(queue.now());
        // Counted from the running item's deadline: 100 + 50 = 150ms, within the advance to 200ms.
        // Counted from the end of the advance it would be 250ms and would not run.
        queue.asyncAfter(50ms, [&] { times.push_back(queue.now()); });
    });
    EXPECT_EQ(queue.advance(200ms), 2u);
    EXPECT_EQ(times, (std::vector<std::chrono::milliseconds> {100ms, 150ms}));
    EXPECT_EQ(queue.now(), 200ms);
}

TEST(ManualQueue, AcceptsWorkFromManyThreads)
{
    ManualQueue queue;
    int ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) {
                // A plain int is enough, as the threads only post; the increments all happen in
                // runPending on the test thread, after the joins.
                queue.async([&ran] { ++ran; });
            }
        });
    }
    for (auto &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(queue.runPending(), 2000u);
    EXPECT_EQ(ran, 2000);
}
