/*
 * Exercises a counter of outstanding work whose wait, notify and onEmpty all hinge on the count
 * reaching zero. Work enters on the posting side and leaves from a worker or a copy, and the tests
 * then look at the count or at what ran. Callbacks sent to the main queue run only while the test
 * turns the event loop.
 */
#include "Platform/Dispatch/DispatchGroup.h"

#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;
using platform::DispatchGroup;
using platform::DispatchQueue;

TEST(DispatchGroup, WaitReturnsOnceEveryPieceHasLeft)
{
    DispatchGroup group;
    std::atomic<int> done = 0;
    for (int i = 0; i < 16; ++i) {
        // Entering before posting matters: entered inside the lambda, a group whose work had not
        // started yet would still be empty and wait could return early.
        group.enter();
        DispatchQueue::global().async([group, &done] {
            std::this_thread::sleep_for(2ms);
            ++done;
            group.leave();
        });
    }
    group.wait();
    EXPECT_EQ(done.load(), 16);
    EXPECT_EQ(group.count(), 0);
}

TEST(DispatchGroup, WaitOnAnEmptyGroupReturnsAtOnce)
{
    DispatchGroup group;
    group.wait();
    SUCCEED();
}

TEST(DispatchGroup, NotifyFiresOnceOnTheQueueAfterTheLastLeave)
{
    DispatchGroup group;
    group.enter();
    group.enter();
    int fired = 0;
    bool onMain = false;
    group.notify(DispatchQueue::main(), [&] {
        ++fired;
        onMain = DispatchQueue::isMainThread();
    });
    group.leave();
    testsupport::spinFor(20);
    EXPECT_EQ(fired, 0);
    // The last leave comes from another thread, so onMain shows that the queue, not the leaving
    // thread, decides where the callback runs.
    std::thread([group] { group.leave(); }).join();
    ASSERT_TRUE(testsupport::waitUntil([&] { return fired == 1; }));
    EXPECT_TRUE(onMain);
    // Emptying the group a second time must not fire the used callback again.
    group.enter();
    group.leave();
    testsupport::spinFor(20);
    EXPECT_EQ(fired, 1);
}

TEST(DispatchGroup, NotifyOnAnEmptyGroupIsPostedAtOnce)
{
    DispatchGroup group;
    bool fired = false;
    group.notify(DispatchQueue::main(), [&fired] { fired = true; });
    EXPECT_FALSE(fired);
    EXPECT_TRUE(testsupport::waitUntil([&] { return fired; }));
}

TEST(DispatchGroup, LeaveWithoutEnterIsAnErrorAndKeepsTheCountAtZero)
{
    DispatchGroup group;
    EXPECT_THROW(group.leave(), std::logic_error);
    EXPECT_EQ(group.count(), 0);
    group.enter();
    EXPECT_EQ(group.count(), 1);
    group.leave();
    EXPECT_EQ(group.count(), 0);
}

TEST(DispatchGroup, CopiesShareOneCount)
{
    DispatchGroup group;
    DispatchGroup copy = group;
    copy.enter();
    EXPECT_EQ(group.count(), 1);
    bool emptied = false;
    group.onEmpty([&emptied] { emptied = true; });
    // No event loop turns between this leave and the check, so onEmpty has to run inside the leave
    // itself.
    copy.leave();
    EXPECT_TRUE(emptied);
}
