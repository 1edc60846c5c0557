/*
 * Checks three dispatch queues behind one interface: the system queue that posts to real threads,
 * one that runs work at once, and one that runs it only when the test steps. Each is asked for its
 * main and global queue and for groups, which count enter and leave and can be waited on or send a
 * notification when empty. The system tests turn the event loop to let main work run; the other
 * two need no waiting.
 */
#include "Quillary/Foundation/DispatchGroupProtocol.h"
#include "Quillary/Foundation/ImmediateDispatchQueue.h"
#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Foundation/SystemDispatchQueue.h"

#include "Platform/Dispatch/DispatchQueue.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using quillary::DispatchQueueProtocol;
using quillary::ImmediateDispatchQueue;
using quillary::ManualDispatchQueue;
using quillary::SystemDispatchQueue;

TEST(SystemDispatchQueue, MainAndGlobalAreTheSameWhicheverQueueIsAsked)
{
    DispatchQueueProtocol &main = SystemDispatchQueue::mainQueue();
    DispatchQueueProtocol &global = SystemDispatchQueue::globalQueue();
    EXPECT_EQ(&main.main(), &main);
    EXPECT_EQ(&global.main(), &main);
    EXPECT_EQ(&main.global(), &global);
    // Asking in a chain changes nothing: there is one main and one global object, whichever of
    // them is asked.
    EXPECT_EQ(&global.global().global(), &global);
    EXPECT_NE(&main, &global);
}

TEST(SystemDispatchQueue, PostingReturnsBeforeTheWorkRunsEvenOnTheQueueItself)
{
    DispatchQueueProtocol &main = SystemDispatchQueue::mainQueue();
    std::string trace;
    main.async([&] { trace += 'a'; });
    main.asyncAfter(10ms, [&] { trace += 'c'; });
    // Posted last but due before the 10 ms piece, so the order is "abc". A delay of zero is still
    // posted behind the work already waiting.
    main.asyncAfter(0ms, [&] { trace += 'b'; });
    // The test itself occupies the main thread, so nothing can have run yet.
    EXPECT_EQ(trace, "");
    ASSERT_TRUE(testsupport::waitUntil([&] { return trace.size() == 3; }));
    EXPECT_EQ(trace, "abc");
}

TEST(SystemDispatchQueue, ResolverPatternGlobalWorkJoinsMainWorkThroughAGroup)
{
    // A pass on the global queue sends a piece to the main queue and waits for it with a group.
    DispatchQueueProtocol &queue = SystemDispatchQueue::mainQueue();
    std::atomic<bool> mainRan = false;
    std::atomic<bool> passDone = false;
    std::atomic<bool> ranOnMain = false;
    queue.global().async([&] {
        auto group = queue.makeGroup();
        // Must come before the post. With the count still at zero, wait could return before the
        // main work had run.
        group->enter();
        // The group is captured by value: the waiting pass may wake and drop its own handle while
        // leave is still returning.
        queue.main().async([&, group] {
            ranOnMain = platform::DispatchQueue::isMainThread();
            mainRan = true;
            group->leave();
        });
        // Blocks a global worker only. The main thread stays free to run the posted piece inside
        // waitUntil; waiting there instead would deadlock.
        group->wait();
        passDone = mainRan.load();
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return passDone.load(); }));
    EXPECT_TRUE(ranOnMain);
}

TEST(SystemDispatchGroup, NotifyPostsToTheQueueOnceTheGroupIsEmpty)
{
    DispatchQueueProtocol &queue = SystemDispatchQueue::mainQueue();
    auto group = queue.makeGroup();
    bool notified = false;
    for (int i = 0; i < 4; ++i) {
        group->enter();
        queue.global().async([group] {
            std::this_thread::sleep_for(5ms);
            group->leave();
        });
    }
    // A plain bool is enough, as the callback writes it on the main thread. It also cannot run
    // before the check below, even if all workers have already left.
    group->notify(queue.main(), [&] { notified = platform::DispatchQueue::isMainThread(); });
    EXPECT_FALSE(notified);
    EXPECT_TRUE(testsupport::waitUntil([&] { return notified; }));
    // The four enters are used up, so one more leave is refused with an exception.
    EXPECT_THROW(group->leave(), std::logic_error);
}

TEST(ImmediateDispatchQueue, RunsEverythingInlineAndIsItsOwnMainAndGlobal)
{
    ImmediateDispatchQueue queue;
    EXPECT_EQ(&queue.main(), &queue);
    EXPECT_EQ(&queue.global(), &queue);
    std::string trace;
    queue.global().async([&] {
        auto group = queue.makeGroup();
        group->enter();
        queue.main().async([&] {
            trace += 'm';
            group->leave();
        });
        group->wait();
        // The delay is ignored and the work runs inside the call, which puts "d" before "n"
        // although it asks for a second.
        queue.main().asyncAfter(1000ms, [&] { trace += 'd'; });
        group->notify(queue.main(), [&] { trace += 'n'; });
    });
    EXPECT_EQ(trace, "mdn");
}

TEST(ManualDispatchQueue, RunsWorkAndNotificationsOnlyWhenTheTestSteps)
{
    ManualDispatchQueue queue;
    EXPECT_EQ(&queue.main(), &queue);
    std::string trace;
    auto group = queue.makeGroup();
    group->enter();
    queue.global().async([&, group] {
        trace += 'w';
        group->leave();
    });
    group->notify(queue.main(), [&] { trace += 'n'; });
    queue.main().asyncAfter(200ms, [&] { trace += 'd'; });
    EXPECT_EQ(trace, "");
    // Two pieces ran: the posted work, and the notification that became due when that work left
    // the group. The delayed piece is not counted, as no time has passed.
    EXPECT_EQ(queue.runPending(), 2u);
    EXPECT_EQ(trace, "wn");
    // At 199 ms nothing is due; one more millisecond reaches 200 and runs the delayed piece.
    EXPECT_EQ(queue.advance(199ms), 0u);
    EXPECT_EQ(queue.advance(1ms), 1u);
    EXPECT_EQ(trace, "wnd");
    EXPECT_EQ(queue.now(), 200ms);
}
