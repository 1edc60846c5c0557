/*
 * Checks that UserDefaults stores typed values in a JSON file, reads them back and stays correct
 * when threads and other processes use the same file. Each test gets its own TempContainer from
 * the fixture; a suite lies in its group folder, a standard file in its configuration folder.
 * Where a second writer is needed, a helper program runs with the container's environment, so both
 * processes open the same file. Several tests read the result through a new handle from atPath.
 * Others put damaged or foreign things in the file's place and expect a refusal with a reason.
 */
#include "Platform/Defaults/UserDefaults.h"

#include "tests/support/EventLoop.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TempContainer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QSignalSpy>
#include <QSize>
#include <QThread>

#include <QTimeZone>

#include <functional>
#include <memory>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

using platform::UserDefaults;

namespace {

const QString suiteName = QStringLiteral("group.test.Defaults");

// Each entry strains the file format in its own way: an integer beyond 32 bits, a fraction with no
// exact binary form, a character outside the basic plane, milliseconds, bytes with a zero and
// 0xff, and nested containers, one of them empty. The explicit length 3 of the blob is needed
// because the text would otherwise end at its first byte, the zero.
QVariantMap sampleValues()
{
    return {
        {QStringLiteral("flag"), true},
        {QStringLiteral("count"), qint64(1) << 60},
        {QStringLiteral("ratio"), 0.1},
        {QStringLiteral("name"), QStringLiteral("Zoë \U0001F600")},
        {QStringLiteral("when"),
         QDateTime(QDate(2025, 3, 5), QTime(12, 4, 5, 678), QTimeZone::utc())},
        {QStringLiteral("blob"), QByteArray("\x00\xff\x10", 3)},
        {QStringLiteral("list"), QVariantList {qint64(1), QStringLiteral("two"), false}},
        {QStringLiteral("map"),
         QVariantMap {{QStringLiteral("inner"), QVariantList {}}, {QStringLiteral("x"), 2.5}}},
    };
}

// Without the third argument the call waits and reports whether the writer ended well. With it the
// call returns as soon as the process runs; the caller then has to wait and check the exit code,
// and the QProcess has to outlive the writer.
bool runWriter(const testsupport::TempContainer &container, const QStringList &arguments,
               QProcess *started = nullptr)
{
    QProcess local;
    QProcess &process = started ? *started : local;
    process.setEnvironment(container.environment());
    process.start(QStringLiteral(DEFAULTS_WRITER_PATH), arguments);
    if (started) {
        return process.waitForStarted();
    }
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

class UserDefaultsTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so the folders exist before the body
    // runs and no test sees the settings of another.
    testsupport::TempContainer container;
};

} // namespace

TEST_F(UserDefaultsTest, EveryTypeSurvivesAFreshReadFromDisk)
{
    const QString path = container.configDir() + QStringLiteral("/roundtrip.json");
    {
        const auto defaults = UserDefaults::atPath(path);
        const QVariantMap values = sampleValues();
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            ASSERT_TRUE(defaults->setValue(it.key(), it.value())) << it.key().toStdString();
        }
    }
    const auto reopened = UserDefaults::atPath(path);
    EXPECT_EQ(reopened->dictionaryRepresentation(), sampleValues());
    // QDateTime compares points in time, so a date read back as local time would pass the
    // comparison above; its time spec needs this check.
    EXPECT_EQ(reopened->date(QStringLiteral("when"))->timeSpec(), Qt::UTC);
    EXPECT_EQ(reopened->integer(QStringLiteral("count")), qint64(1) << 60);
}

TEST_F(UserDefaultsTest, StandardAndSuiteFiles)
{
    const auto standard = UserDefaults::standard(QStringLiteral("quillary"));
    const auto suite = UserDefaults::suite(suiteName);
    ASSERT_TRUE(standard && suite);
    EXPECT_EQ(standard->filePath(), container.configDir() + QStringLiteral("/quillary.json"));
    EXPECT_EQ(suite->filePath(),
              container.groupDir() + QLatin1Char('/') + suiteName + QStringLiteral(".json"));
    EXPECT_EQ(UserDefaults::standard(QStringLiteral("quillary")), standard) << "one per file";
    // The name becomes a file name; this one would lead out of the group folder.
    EXPECT_FALSE(UserDefaults::suite(QStringLiteral("../escape")));
    EXPECT_FALSE(UserDefaults::standard(QString()));
    ASSERT_TRUE(suite->setValue(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_TRUE(QFile::exists(suite->filePath()));
    EXPECT_FALSE(standard->contains(QStringLiteral("k")));
}

TEST_F(UserDefaultsTest, TypedReadsConvertNumbersAndGiveDefaults)
{
    const auto defaults = UserDefaults::inMemory();
    defaults->setValue(QStringLiteral("int"), 7);
    defaults->setValue(QStringLiteral("neg"), -2.9);
    defaults->setValue(QStringLiteral("yes"), QStringLiteral("YES"));
    defaults->setValue(QStringLiteral("text"), QStringLiteral("41"));
    defaults->setValue(QStringLiteral("flag"), true);
    EXPECT_EQ(defaults->value(QStringLiteral("int")).typeId(), QMetaType::LongLong);
    // Cut towards zero; rounding down would give -3.
    EXPECT_EQ(defaults->integer(QStringLiteral("neg")), -2);
    EXPECT_EQ(defaults->integer(QStringLiteral("text")), 41);
    EXPECT_EQ(defaults->integer(QStringLiteral("flag")), 1);
    EXPECT_EQ(defaults->doubleValue(QStringLiteral("int")), 7.0);
    EXPECT_TRUE(defaults->boolValue(QStringLiteral("yes")));
    EXPECT_TRUE(defaults->boolValue(QStringLiteral("int")));
    EXPECT_EQ(defaults->string(QStringLiteral("int")), QStringLiteral("7"));
    // A number converts to text but a flag does not, so the optional stays empty.
    EXPECT_FALSE(defaults->string(QStringLiteral("flag")));
    EXPECT_FALSE(defaults->date(QStringLiteral("text")));
    EXPECT_FALSE(defaults->array(QStringLiteral("text")));
    // For an absent key the plain reads give false and 0, the optional ones nothing, so it takes
    // contains or an optional read to tell absence from a stored zero.
    EXPECT_FALSE(defaults->boolValue(QStringLiteral("missing")));
    EXPECT_EQ(defaults->integer(QStringLiteral("missing")), 0);
    EXPECT_FALSE(defaults->string(QStringLiteral("missing")));
    EXPECT_TRUE(defaults->remove(QStringLiteral("int")));
    EXPECT_FALSE(defaults->contains(QStringLiteral("int")));
}

TEST_F(UserDefaultsTest, UnsupportedValuesAreRefusedAndChangeNothing)
{
    const auto defaults = UserDefaults::atPath(container.configDir() + QStringLiteral("/x.json"));
    ASSERT_TRUE(defaults->setValue(QStringLiteral("k"), QStringLiteral("kept")));
    // An unknown type, a number JSON cannot write, an unknown type hidden inside a list, and an
    // invalid date. The list shows that the check has to reach nested values.
    for (const QVariant &bad : std::initializer_list<QVariant> {
             QVariant(QSize(1, 2)), QVariant(qQNaN()), QVariant(QVariantList {QVariant(QPoint())}),
             QVariant(QDateTime())}) {
        EXPECT_FALSE(defaults->setValue(QStringLiteral("k"), bad)) << bad.typeName();
        EXPECT_FALSE(defaults->lastError().isEmpty());
    }
    EXPECT_EQ(UserDefaults::atPath(defaults->filePath())->string(QStringLiteral("k")),
              QStringLiteral("kept"));
}

TEST_F(UserDefaultsTest, ChangedReportsRealChangesOnly)
{
    const auto defaults = UserDefaults::inMemory();
    QSignalSpy spy(defaults.get(), &UserDefaults::changed);
    defaults->setValue(QStringLiteral("a"), 1);
    // Storing an equal value and removing an absent key change nothing: four calls, two signals.
    defaults->setValue(QStringLiteral("a"), 1);
    defaults->remove(QStringLiteral("a"));
    defaults->remove(QStringLiteral("a"));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toStringList(), QStringList {QStringLiteral("a")});
}

TEST_F(UserDefaultsTest, DamagedFileReadsEmptyAndIsKeptAside)
{
    const QString path = container.configDir() + QStringLiteral("/damaged.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    const auto defaults = UserDefaults::atPath(path);
    EXPECT_TRUE(defaults->keys().isEmpty());
    EXPECT_FALSE(defaults->lastError().isEmpty());
    ASSERT_TRUE(defaults->setValue(QStringLiteral("k"), true));
    QFile aside(path + QStringLiteral(".broken"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    // The damaged bytes have to survive unchanged under the new name, since the write above
    // replaced them at the old one.
    EXPECT_EQ(aside.readAll(), QByteArray("{ not json"));
    EXPECT_TRUE(UserDefaults::atPath(path)->boolValue(QStringLiteral("k")));
}

// Reading a value and writing the suite back recurse into every level of it.
TEST_F(UserDefaultsTest, AFileNestedDeeperThanTheJsonReaderAllowsIsDamaged)
{
    // A step of depth opens two objects, the typed value and its dictionary, and the closing part
    // repeats as often: depth 2 puts 4 objects around the innermost value.
    const auto nestedValue = [](int depth) {
        return QByteArray("{\"type\": \"dictionary\", \"value\": {\"k\": ").repeated(depth)
            + "{\"type\": \"bool\", \"value\": true}" + QByteArray("}}").repeated(depth);
    };
    // A dictionary level is two JSON objects: 255 levels with the suite's object and the innermost
    // value nest 512 deep, the reader's limit.
    for (const int depth : {255, 256, 50'000}) {
        // Depth 256 nests 1 + 2 * 256 + 1 = 514 deep, the first step past the limit; 50'000 could
        // exhaust the stack of code that recursed without one.
        SCOPED_TRACE(depth);
        const QString path = container.configDir() + QStringLiteral("/deep%1.json").arg(depth);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"plain\": {\"type\": \"bool\", \"value\": true}, \"deep\": "
                   + nestedValue(depth) + "}");
        file.close();
        const auto defaults = UserDefaults::atPath(path);
        if (depth == 255) {
            EXPECT_TRUE(defaults->boolValue(QStringLiteral("plain")));
            EXPECT_TRUE(defaults->value(QStringLiteral("deep")).isValid());
            EXPECT_TRUE(defaults->lastError().isEmpty());
        } else {
            // The reader rejects the file as a whole, so the shallow key beside the deep one is
            // gone too.
            EXPECT_TRUE(defaults->keys().isEmpty());
            EXPECT_TRUE(defaults->lastError().contains(QStringLiteral("damaged")))
                << defaults->lastError().toStdString();
        }
    }
}

TEST_F(UserDefaultsTest, DamagedFileThatCannotBeKeptAsideIsNotReplaced)
{
    const QString path = container.configDir() + QStringLiteral("/stuck.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    // A non-empty folder in the way of the copy kept aside.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral(".broken/inside")));
    const auto defaults = UserDefaults::atPath(path);
    // With no copy possible the write has to fail, because storing would destroy the only copy of
    // the damaged content.
    EXPECT_FALSE(defaults->setValue(QStringLiteral("k"), true));
    EXPECT_FALSE(defaults->lastError().isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{ not json"));
}

TEST_F(UserDefaultsTest, UnreadableFileIsNeverReplaced)
{
    // A folder in the file's place cannot be read by anyone, root included.
    const QString path = container.configDir() + QStringLiteral("/unreadable.json");
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    const auto defaults = UserDefaults::atPath(path);
    EXPECT_FALSE(defaults->setValue(QStringLiteral("k"), 2));
    EXPECT_FALSE(defaults->lastError().isEmpty());
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir());
    // A read error is not damage: nothing is moved aside, in contrast to a file with broken JSON.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".broken")));
}

TEST_F(UserDefaultsTest, AnotherProcessWriteIsSeenAtOnceAndReported)
{
    const auto suite = UserDefaults::suite(suiteName);
    ASSERT_TRUE(suite->setValue(QStringLiteral("mine"), QStringLiteral("1")));
    // Attached after the first write, so that the first signal recorded is the one for the other
    // process's key.
    QSignalSpy spy(suite.get(), &UserDefaults::changed);

    ASSERT_TRUE(
        runWriter(container, {suiteName, QStringLiteral("theirs"), QStringLiteral("hello")}));
    // The watcher reports it while the event loop runs, without anyone reading.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !spy.isEmpty(); }));
    EXPECT_TRUE(spy.at(0).at(0).toStringList().contains(QStringLiteral("theirs")));

    ASSERT_TRUE(
        runWriter(container, {suiteName, QStringLiteral("theirs"), QStringLiteral("again")}));
    // A read right after the other process finished sees its value, even before the watcher ran.
    EXPECT_EQ(suite->string(QStringLiteral("theirs")), QStringLiteral("again"));
    // The writer added its key to the stored ones; the key of this process is still there.
    EXPECT_EQ(suite->string(QStringLiteral("mine")), QStringLiteral("1"));
}

TEST_F(UserDefaultsTest, ConcurrentWritersFromTwoProcessesKeepEveryKey)
{
    const auto suite = UserDefaults::suite(suiteName);
    constexpr int perWriter = 50;
    QProcess other;
    // Passing the process makes this return once the writer runs, so its 50 writes can overlap
    // with the 50 below.
    ASSERT_TRUE(runWriter(
        container,
        {suiteName, QStringLiteral("other-"), QStringLiteral("o"), QString::number(perWriter)},
        &other));
    // Each setValue has to merge its key into what the file holds at that moment. A process that
    // saved its own older copy would drop keys the other wrote in between.
    for (int i = 0; i < perWriter; ++i) {
        ASSERT_TRUE(suite->setValue(QStringLiteral("self-%1").arg(i), QStringLiteral("s")))
            << suite->lastError().toStdString();
    }
    ASSERT_TRUE(other.waitForFinished(30000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    const auto fresh = UserDefaults::atPath(suite->filePath());
    for (int i = 0; i < perWriter; ++i) {
        EXPECT_EQ(fresh->string(QStringLiteral("self-%1").arg(i)), QStringLiteral("s"));
        EXPECT_EQ(fresh->string(QStringLiteral("other-%1").arg(i)), QStringLiteral("o"));
    }
}

TEST_F(UserDefaultsTest, UsableFromSeveralThreads)
{
    const auto defaults = UserDefaults::atPath(container.configDir() + QStringLiteral("/t.json"));
    std::vector<QThread *> threads;
    for (int t = 0; t < 4; ++t) {
        // Both captures are copies: t changes while the threads run, and each thread keeps its own
        // handle to the shared object.
        threads.push_back(QThread::create([defaults, t] {
            for (int i = 0; i < 10; ++i) {
                defaults->setValue(QStringLiteral("t%1-%2").arg(t).arg(i), i);
                defaults->integer(QStringLiteral("t0-0"));
            }
        }));
        threads.back()->start();
    }
    for (QThread *thread : threads) {
        // Deleting a QThread that still runs aborts the program, so each one is waited for first.
        thread->wait();
        delete thread;
    }
    EXPECT_EQ(UserDefaults::atPath(defaults->filePath())->keys().size(), 40);
}

TEST_F(UserDefaultsTest, UpdatesFromSeveralProcessesAreNeverLost)
{
    const auto suite = UserDefaults::suite(suiteName);
    constexpr int perProcess = 25;
    std::vector<std::unique_ptr<QProcess>> others;
    // Three rounds start two processes each, one counting and one appending, so six writers
    // contend with this process for one file.
    for (int p = 0; p < 3; ++p) {
        others.push_back(std::make_unique<QProcess>());
        ASSERT_TRUE(runWriter(container,
                              {suiteName, QStringLiteral("--increment"), QStringLiteral("count"),
                               QString::number(perProcess)},
                              others.back().get()));
        others.push_back(std::make_unique<QProcess>());
        ASSERT_TRUE(runWriter(container,
                              {suiteName, QStringLiteral("--append"), QStringLiteral("items"),
                               QStringLiteral("p%1-").arg(p), QString::number(perProcess)},
                              others.back().get()));
    }
    // An update reads, changes and stores as one step. Done as a separate read and setValue, two
    // processes could both read 7 and both store 8.
    for (int i = 0; i < perProcess; ++i) {
        ASSERT_TRUE(suite->update(QStringLiteral("count"), [](const QVariant &stored) {
            return std::optional<QVariant>(stored.toLongLong() + 1);
        })) << suite->lastError().toStdString();
    }
    for (const auto &other : others) {
        ASSERT_TRUE(other->waitForFinished(60000));
        ASSERT_EQ(other->exitCode(), 0) << other->readAllStandardError().toStdString();
    }
    const auto fresh = UserDefaults::atPath(suite->filePath());
    // The key starts out absent and counts as 0; three processes and this one add 25 each, giving
    // 100.
    EXPECT_EQ(fresh->integer(QStringLiteral("count")), 4 * perProcess);
    QStringList items;
    for (const QVariant &item : fresh->array(QStringLiteral("items")).value_or(QVariantList())) {
        items.append(item.toString());
    }
    // 75 entries before and after removing duplicates: a lost item lowers the first count, one
    // stored twice in its place lowers the second.
    EXPECT_EQ(items.size(), 3 * perProcess);
    items.removeDuplicates();
    EXPECT_EQ(items.size(), 3 * perProcess);
}

TEST_F(UserDefaultsTest, UpdateChangesTheStoredValueOrLeavesIt)
{
    for (const bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory ? "in memory" : "file");
        const auto defaults = inMemory
            ? UserDefaults::inMemory()
            : UserDefaults::atPath(container.configDir() + QStringLiteral("/update.json"));
        ASSERT_TRUE(defaults->setValue(QStringLiteral("n"), 41));
        QSignalSpy spy(defaults.get(), &UserDefaults::changed);

        QVariant seen;
        // What the function returns decides the outcome: an empty optional leaves the value, a
        // valid QVariant of a supported type replaces it, and an invalid QVariant removes the key.
        EXPECT_TRUE(defaults->update(QStringLiteral("n"), [&seen](const QVariant &stored) {
            seen = stored;
            return std::optional<QVariant>(stored.toLongLong() + 1);
        }));
        EXPECT_EQ(seen, QVariant(qint64(41)));
        EXPECT_EQ(defaults->integer(QStringLiteral("n")), 42);
        EXPECT_EQ(spy.size(), 1);

        // Leaving the value alone writes nothing and reports nothing.
        EXPECT_TRUE(defaults->update(QStringLiteral("n"),
                                     [](const QVariant &) { return std::optional<QVariant>(); }));
        EXPECT_EQ(spy.size(), 1);
        // A value the defaults cannot hold is refused; the stored one stays.
        EXPECT_FALSE(defaults->update(QStringLiteral("n"), [](const QVariant &) {
            return std::optional<QVariant>(QVariant(QPoint(1, 2)));
        }));
        EXPECT_FALSE(defaults->lastError().isEmpty());
        // A change that throws stores nothing.
        EXPECT_THROW(defaults->update(QStringLiteral("n"),
                                      [](const QVariant &) -> std::optional<QVariant> {
                                          throw std::runtime_error("refused");
                                      }),
                     std::runtime_error);
        // Still 42 after the refused change and the exception, so neither got as far as storing.
        EXPECT_EQ(defaults->integer(QStringLiteral("n")), 42);
        // An invalid value removes the key; an absent key reaches the change as invalid.
        EXPECT_TRUE(
            defaults->update(QStringLiteral("n"), [](const QVariant &) { return QVariant(); }));
        EXPECT_FALSE(defaults->contains(QStringLiteral("n")));
        EXPECT_TRUE(defaults->update(QStringLiteral("n"), [&seen](const QVariant &stored) {
            seen = stored;
            return std::optional<QVariant>(1);
        }));
        // seen held 41 from the first update, so it is invalid only if this call really passed an
        // invalid value in.
        EXPECT_FALSE(seen.isValid());
    }
}

// What someone else may have put where the suite's file or its lock should be.
TEST_F(UserDefaultsTest, WhatIsNotOurFileIsLeftAloneAndNothingWaits)
{
    const QString path
        = container.groupDir() + QLatin1Char('/') + suiteName + QStringLiteral(".json");
    const QString elsewhere = container.root() + QStringLiteral("/elsewhere.json");
    // Well-formed suite content, so a program that followed the link would read it without
    // complaint; the refusal has to come from the link itself.
    const QByteArray foreign = "{\"theirs\":{\"type\":\"string\",\"value\":\"kept\"}}";
    // Others get read and write permission here so that tightened permissions on the link's target
    // would show below.
    const auto writeElsewhere = [&] {
        QFile file(elsewhere);
        file.open(QIODevice::WriteOnly);
        file.write(foreign);
        file.close();
        QFile::setPermissions(elsewhere,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ReadOther | QFileDevice::WriteOther);
    };
    // Opening a pipe with nobody at the other end normally blocks, which is how a plain open would
    // hang.
    const auto makeFifo
        = [](const QString &at) { return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0; };
    struct Case
    {
        const char *name;
        // Puts the obstacle in place and tells whether that worked; expectedWords then has to
        // appear in what the writer prints to stderr.
        std::function<bool()> place;
        QString expectedWords;
    };
    const std::vector<Case> cases {
        {"pipe as the file", [&] { return makeFifo(path); }, QStringLiteral("not a regular file")},
        {"pipe as the lock", [&] { return makeFifo(path + QStringLiteral(".lock")); },
         QStringLiteral("not a regular file")},
        {"link to another file",
         [&] {
             writeElsewhere();
             return QFile::link(elsewhere, path);
         },
         QStringLiteral("symbolic link")},
        {"dangling link",
         [&] { return QFile::link(container.root() + QStringLiteral("/nothing.json"), path); },
         QStringLiteral("symbolic link")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the obstacle of the case before; on a link QFile::remove deletes the link and not
        // its target. Left in place, it would make mkfifo and link fail.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".lock"));
        QFile::remove(elsewhere);
        ASSERT_TRUE(c.place());
        // Another process: a read or a write that waited for a pipe would never end.
        QProcess writer;
        writer.setEnvironment(container.environment());
        writer.start(QStringLiteral(DEFAULTS_WRITER_PATH),
                     {suiteName, QStringLiteral("mine"), QStringLiteral("value")});
        const bool finished = writer.waitForFinished(15000);
        if (!finished) {
            // A blocked writer would not end by itself; the second wait collects it before the
            // assertion below leaves the test.
            writer.kill();
            writer.waitForFinished();
        }
        ASSERT_TRUE(finished) << "the writer waited";
        // 1 is the writer's code for a suite that does not open or a value that is not stored; 2
        // would mean wrong arguments.
        EXPECT_EQ(writer.exitCode(), 1);
        EXPECT_TRUE(QString::fromUtf8(writer.readAllStandardError()).contains(c.expectedWords))
            << "no clear reason";
        // Only the case with a link to another file creates this one. Its content must be
        // untouched and it must still be readable by others.
        if (QFileInfo::exists(elsewhere)) {
            QFile target(elsewhere);
            ASSERT_TRUE(target.open(QIODevice::ReadOnly));
            EXPECT_EQ(target.readAll(), foreign);
            EXPECT_TRUE(target.permissions() & QFileDevice::ReadOther);
        }
        EXPECT_FALSE(QFileInfo::exists(container.root() + QStringLiteral("/nothing.json")));
    }
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".lock"));
}

TEST_F(UserDefaultsTest, AnotherUsersFileIsRefused)
{
    const QString path = container.configDir() + QStringLiteral("/theirs.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"k\":{\"type\":\"string\",\"value\":\"planted\"}}");
    file.close();
    if (!testsupport::giveToAnotherUser(path)) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    // Root can read the file whatever its mode, so the refusal has to rest on the owner.
    const auto defaults = UserDefaults::atPath(path);
    EXPECT_FALSE(defaults->contains(QStringLiteral("k")));
    EXPECT_TRUE(defaults->lastError().contains(QStringLiteral("another user")));
    EXPECT_FALSE(defaults->setValue(QStringLiteral("k"), QStringLiteral("mine")));
    EXPECT_TRUE(defaults->lastError().contains(QStringLiteral("another user")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("planted"));
}

TEST_F(UserDefaultsTest, SettingsAreReadableByTheUserOnly)
{
    // This mask would give new folders 0755 and files 0644 by default. It is put back before the
    // first ASSERT, which could otherwise return with the mask still changed.
    const mode_t previous = ::umask(022);
    const auto suite = UserDefaults::suite(suiteName);
    const auto standard = UserDefaults::standard(QStringLiteral("program"));
    ::umask(previous);
    ASSERT_TRUE(suite && standard);
    ASSERT_TRUE(suite->setValue(QStringLiteral("secret"), QStringLiteral("template text")));
    ASSERT_TRUE(standard->setValue(QStringLiteral("secret"), QStringLiteral("template text")));
    for (const QString &file : {suite->filePath(), standard->filePath()}) {
        SCOPED_TRACE(file.toStdString());
        struct stat info
        { };
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    // The home folder others may enter, as it often is.
    QFile::setPermissions(container.root(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // With the root folder opened to others, it is the suite's own folder and file that must stop
    // the other user. An empty result means the question could not be tested here.
    const std::optional<bool> readable = testsupport::readableByAnotherUser(suite->filePath());
    if (!readable) {
        GTEST_SKIP() << testsupport::anotherUserSkipReason().toStdString();
    }
    EXPECT_FALSE(*readable);
    EXPECT_FALSE(*testsupport::readableByAnotherUser(standard->filePath()));
}
