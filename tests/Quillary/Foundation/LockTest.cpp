/*
 * Exercises the readers-writer lock and the Atomic value built on it with real threads: shared
 * reading, exclusive writing, release after an exception and refusal of nested locking. One helper
 * makes a group of readers meet inside a lock, and it serves both types because Atomic exposes its
 * lock.
 */
#include "Quillary/Foundation/Atomic.h"
#include "Quillary/Foundation/ReadersWriterLock.h"

#include <QString>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using quillary::Atomic;
using quillary::ReadersWriterLock;

namespace {

void joinAll(std::vector<std::thread> &threads)
{
    for (auto &thread : threads) {
        thread.join();
    }
}

// Whether every one of the given number of readers can be inside the lock at the same time.
bool readersOverlap(quillary::Lock &lock, int readers)
{
    std::atomic<int> inside = 0;
    std::atomic<bool> allMet = true;
    std::vector<std::thread> threads;
    for (int i = 0; i < readers; ++i) {
        threads.emplace_back([&] {
            lock.read([&] {
                ++inside;
                // Readers stay inside until all have arrived, which an exclusive lock would make
                // impossible. The deadline turns that hang into a failure: with 8 readers admitted
                // one at a time, the first seven would each give up after 5 seconds.
                const auto deadline = std::chrono::steady_clock::now() + 5s;
                while (inside.load() < readers) {
                    if (std::chrono::steady_clock::now() > deadline) {
                        allMet = false;
                        return;
                    }
                    std::this_thread::yield();
                }
            });
        });
    }
    joinAll(threads);
    return allMet;
}

} // namespace

TEST(ReadersWriterLock, ReturnsTheResultOfEachCallback)
{
    ReadersWriterLock lock;
    EXPECT_EQ(lock.read([] { return 7; }), 7);
    EXPECT_EQ(lock.write([] { return QStringLiteral("w"); }), QStringLiteral("w"));
}

TEST(ReadersWriterLock, AFailingReadLeavesTheLockFree)
{
    ReadersWriterLock lock;
    EXPECT_THROW(lock.read([]() -> int { throw std::runtime_error("read failed"); }),
                 std::runtime_error);
    bool wrote = false;
    // If the failed read had kept its share of the lock, the writer could not get in and join()
    // would not return.
    std::thread writer([&] { lock.write([&] { wrote = true; }); });
    writer.join();
    EXPECT_TRUE(wrote);
}

TEST(ReadersWriterLock, ReadersRunInParallel)
{
    ReadersWriterLock lock;
    EXPECT_TRUE(readersOverlap(lock, 8));
}

TEST(ReadersWriterLock, AWriterExcludesReaders)
{
    ReadersWriterLock lock;
    std::atomic<bool> writing = false;
    std::atomic<bool> overlapped = false;
    std::thread writer([&] {
        lock.write([&] {
            writing = true;
            std::this_thread::sleep_for(30ms);
            writing = false;
        });
    });
    // Waits until the writer is inside, so the read below is requested while the lock is held.
    while (!writing) {
        std::this_thread::yield();
    }
    // The flag is cleared before the write ends, so a reader can see it set only by overlapping
    // the writer.
    lock.read([&] { overlapped = writing.load(); });
    writer.join();
    EXPECT_FALSE(overlapped);
}

TEST(ReadersWriterLock, TakingItAgainWhileWritingIsAnErrorNotAHang)
{
    ReadersWriterLock lock;
    // The inner call throws through the outer callback, so the outer lock has to be released on
    // the way out. The final read shows that it was.
    EXPECT_THROW(lock.write([&] { lock.write([] {}); }), std::system_error);
    EXPECT_THROW(lock.write([&] { lock.read([] { return 0; }); }), std::system_error);
    EXPECT_EQ(lock.read([] { return 1; }), 1);
}

TEST(Atomic, GetSetAndModify)
{
    Atomic<QString> text(QStringLiteral("a"));
    EXPECT_EQ(text.get(), QStringLiteral("a"));
    text.set(QStringLiteral("b"));
    // modify() changes the value in place and hands back the callback's result: "b" becomes "bc",
    // so the length is 2.
    const qsizetype length = text.modify([](QString &value) {
        value += QStringLiteral("c");
        return value.size();
    });
    EXPECT_EQ(length, 2);
    EXPECT_EQ(text.get(), QStringLiteral("bc"));
}

TEST(Atomic, ConcurrentModificationsLoseNoUpdate)
{
    Atomic<long> counter(0);
    Atomic<std::vector<int>> items;
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5000; ++i) {
                counter.modify([](long &value) { ++value; });
                // True for i = 0, 100, up to 4900, which is 50 times per thread and 800 entries in
                // all.
                if (i % 100 == 0) {
                    items.modify([t](std::vector<int> &value) { value.push_back(t); });
                }
                (void)counter.get();
            }
        });
    }
    joinAll(threads);
    EXPECT_EQ(counter.get(), 16L * 5000L);
    EXPECT_EQ(items.get().size(), 16u * 50u);
}

TEST(Atomic, ManyReadersNeverBlockOneAnother)
{
    Atomic<int> value(3);
    EXPECT_TRUE(readersOverlap(value.lock(), 8));
    EXPECT_EQ(value.get(), 3);
}
