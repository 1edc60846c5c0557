/*
 * Checks the in-memory log store: entries are kept and published only while the diagnose flag is
 * on, and the newest 2000 stay. Most tests switch the flag on, add entries and then compare what
 * the store holds with what subscribers received. Others replace the place where the flag is
 * stored, or add from several threads at once.
 */
#include "Quillary/Foundation/DebugLogStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using quillary::DebugLogStore;
using quillary::LogEntry;
using Level = quillary::AppLogger::LogLevel;

namespace {

// Adds one entry per number with both ends included, so (1, 10) adds ten. The number is the
// message, which lets a test tell which entries were dropped.
void addNumbered(DebugLogStore &store, int from, int to)
{
    for (int i = from; i <= to; ++i) {
        store.add(Level::info, QStringLiteral("database"), QString::number(i));
    }
}

TEST(DebugLogStore, KeepsNothingAndPublishesNothingWhileTheFlagIsOff)
{
    DebugLogStore store;
    int published = 0;
    const auto subscription = store.entriesPublisher().sink([&](const LogEntry &) { ++published; });
    EXPECT_FALSE(store.diagnose());
    addNumbered(store, 1, 10);
    EXPECT_EQ(store.count(), 0u);
    EXPECT_EQ(published, 0);
}

TEST(DebugLogStore, KeepsTheNewest2000DroppingTheOldestFirst)
{
    DebugLogStore store;
    store.setDiagnose(true);
    addNumbered(store, 1, 2000);
    ASSERT_EQ(store.count(), 2000u);
    EXPECT_EQ(store.entries().front().message, QStringLiteral("1"));

    // One entry past the cap pushes out exactly one: the front moves from "1" to "2" and the count
    // stays at 2000.
    addNumbered(store, 2001, 2001);
    const auto entries = store.entries();
    ASSERT_EQ(entries.size(), 2000u);
    EXPECT_EQ(entries.front().message, QStringLiteral("2"));
    EXPECT_EQ(entries.back().message, QStringLiteral("2001"));
}

TEST(DebugLogStore, ReadsTheFlagAtEveryAddAndKeepsEntriesWhenSwitchedOff)
{
    DebugLogStore store;
    bool stored = false;
    int reads = 0;
    std::vector<bool> writes;
    // With these functions in place the flag lives in the test's variable, and the counters show
    // when the store touches it.
    store.setDiagnoseStorage(
        [&] {
            ++reads;
            return stored;
        },
        [&](bool on) {
            writes.push_back(on);
            stored = on;
        });

    addNumbered(store, 1, 1); // before the flag was on: not kept
    stored = true; // switched by someone else, e.g. another settings writer
    addNumbered(store, 2, 2);
    store.setDiagnose(false);
    addNumbered(store, 3, 3);
    store.setDiagnose(true);
    addNumbered(store, 4, 4);

    // Four adds make four reads, so the store keeps no copy of the flag, and setDiagnose writes
    // without reading. That is how the outside change to true takes effect for entry 2.
    EXPECT_EQ(reads, 4);
    EXPECT_EQ(writes, (std::vector<bool> {false, true}));
    const auto entries = store.entries();
    // Entries 1 and 3 met a flag that was off. Entry 2 was kept while on and survives the later
    // switch to off.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, QStringLiteral("2"));
    EXPECT_EQ(entries[1].message, QStringLiteral("4"));
}

TEST(DebugLogStore, EntryCarriesWhatTheLoggerGaveAndANewIdentity)
{
    DebugLogStore store;
    store.setDiagnose(true);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    store.add(Level::fault, QStringLiteral("ai"), QStringLiteral("key sk-… and /home/ann"));
    store.add(Level::fault, QStringLiteral("ai"), QStringLiteral("again"));
    const QDateTime after = QDateTime::currentDateTimeUtc();

    const auto entries = store.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, Level::fault);
    EXPECT_EQ(entries[0].category, QStringLiteral("ai"));
    EXPECT_EQ(entries[0].message, QStringLiteral("key sk-… and /home/ann"));
    EXPECT_FALSE(entries[0].id.isNull());
    EXPECT_NE(entries[0].id, entries[1].id);
    EXPECT_GE(entries[0].timestamp, before);
    EXPECT_LE(entries[0].timestamp, after);
    EXPECT_EQ(entries[0].timestamp.timeSpec(), Qt::UTC);
}

TEST(DebugLogStore, PublishesEachStoredEntryOutsideTheLock)
{
    DebugLogStore store;
    store.setDiagnose(true);
    std::vector<LogEntry> received;
    // The counts 1 and 2 show that an entry is already stored when its callback runs.
    std::vector<std::size_t> countsSeen;
    const auto subscription = store.entriesPublisher().sink([&](const LogEntry &entry) {
        received.push_back(entry);
        // Reading the store from the callback would deadlock if the lock were still held.
        countsSeen.push_back(store.count());
    });
    addNumbered(store, 1, 2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received, store.entries());
    EXPECT_EQ(countsSeen, (std::vector<std::size_t> {1, 2}));
}

TEST(DebugLogStore, ClearEmptiesTheEntries)
{
    DebugLogStore store;
    store.setDiagnose(true);
    addNumbered(store, 1, 3);
    store.clear();
    EXPECT_EQ(store.count(), 0u);
    // Clearing leaves the flag on, so the next entry is kept and becomes the first.
    addNumbered(store, 4, 4);
    EXPECT_EQ(store.entries().front().message, QStringLiteral("4"));
}

TEST(DebugLogStore, ConcurrentAddsLoseNothingAndNeverPassTheCap)
{
    DebugLogStore store;
    store.setDiagnose(true);
    // Callbacks may run on several adding threads at the same time, hence the atomics.
    std::atomic<int> published {0};
    std::atomic<std::size_t> largest {0};
    const auto subscription = store.entriesPublisher().sink([&](const LogEntry &) {
        ++published;
        const std::size_t now = store.count();
        std::size_t seen = largest.load();
        // Raises the maximum without a lock. A failed exchange loads the current value into seen,
        // and the loop ends once another thread has stored a value at least as large.
        while (now > seen && !largest.compare_exchange_weak(seen, now)) { }
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&store] { addNumbered(store, 1, 600); });
    }
    for (auto &thread : threads) {
        thread.join();
    }
    // Four threads with 600 entries each make 2400. All are published, while 400 of them have been
    // pushed out of the store. Checking right after the joins also requires that publishing is
    // finished when add returns.
    EXPECT_EQ(published.load(), 2400);
    EXPECT_EQ(store.count(), 2000u);
    EXPECT_LE(largest.load(), 2000u);
}

} // namespace
