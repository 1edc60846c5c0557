/*
 * Checks how stores behave on disk and between processes: refused values, file modes, links and
 * special files, foreign owners, foreign or newer databases, held locks, simultaneous first opens
 * and concurrent updates. Most tests prepare a folder with TestStores, POSIX calls or a raw SQLite
 * connection, then call load(), which turns the result of opening into a LoadOutcome to compare.
 * Other processes are mainly the writer helper, started through QProcess. Checks that need a
 * second user are skipped unless the tests run as root with setpriv installed.
 */
#include "tests/Platform/Persistence/TestStores.h"

#include "Platform/Persistence/PersistenceError.h"
#include "Platform/Persistence/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

using platform::PersistenceError;
using testsupport::TestStores;
using Code = PersistenceError::Code;

namespace {

QString writerPath()
{
    return QStringLiteral(PERSISTENCE_WRITER_PATH);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Uses lstat, so a link is judged itself and not its target. The mask keeps the setuid, setgid and
// sticky bits, so an unexpected one fails the comparison too. A missing file gives 0, which
// matches none of the expected modes.
mode_t modeOf(const QString &path)
{
    struct stat info
    { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return 0;
    }
    return info.st_mode & 07777;
}

struct LoadOutcome
{
    bool loaded = false;
    // Means something only after an error was caught; a successful load leaves this value in place
    // as well.
    Code code = Code::OpenFailed;
    QString message;
};

// Opens the three stores in a container that lives only for this call. A busyTimeout of zero, the
// default, leaves the timeout of the descriptions as it is. Only PersistenceError becomes an
// outcome; any other exception leaves the function and fails the test.
LoadOutcome load(const QString &folder, std::chrono::milliseconds busyTimeout = {})
{
    auto descriptions = TestStores::descriptions(folder);
    if (busyTimeout.count() > 0) {
        for (auto &description : descriptions) {
            description.busyTimeout = busyTimeout;
        }
    }
    platform::PersistentContainer container(TestStores::model(), descriptions);
    LoadOutcome outcome;
    try {
        container.loadStores();
        outcome.loaded = true;
        // Reading works as well, not only opening.
        container.mainContext().count(platform::FetchRequest {QStringLiteral("Note")});
    } catch (const PersistenceError &error) {
        outcome.code = error.code();
        outcome.message = error.message();
    }
    return outcome;
}

// A raw SQLite connection of its own, as another program would have.
class RawConnection
{
public:
    explicit RawConnection(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    // Closing rolls back a transaction still open, which is how the busy-timeout test lets go of
    // its locks.
    ~RawConnection() { sqlite3_close_v2(m_db); }
    int exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3 *m_db = nullptr;
};

bool canSwitchUser()
{
    // Root is needed to give files away with chown and to change the user id; setpriv then does
    // the change for the child process.
    return ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

// Runs the writer helper as the unprivileged user "nobody" (65534).
QProcess *startAsNobody(const QStringList &writerArguments)
{
    // The caller owns the process and has to wait for it, as start() returns without waiting for
    // the end. Clearing the groups matters: root's supplementary groups would otherwise still give
    // the child access.
    auto *process = new QProcess;
    process->start(QStringLiteral("setpriv"),
                   QStringList {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), writerPath()}
                       + writerArguments);
    return process;
}

} // namespace

TEST(PersistenceBinding, AValueSqliteRefusesFailsTheStatementAndNoRowKeepsAnotherRowsValue)
{
    platform::SqliteConnection connection(QStringLiteral(":memory:"),
                                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    connection.execute(QStringLiteral("CREATE TABLE t (a TEXT, b BLOB)"));
    // Lowers the longest string or blob of this connection to 64 bytes, so the 100-character text
    // and the 100-byte blob are refused at bind time, while "kept" with 4 bytes passes.
    sqlite3_limit(connection.handle(), SQLITE_LIMIT_LENGTH, 64);
    const QString tooLong(100, QLatin1Char('x'));
    struct Case
    {
        const char *label;
        QVariant value;
    };
    for (const Case &c :
         {Case {"text", QVariant(tooLong)}, Case {"binary", QVariant(QByteArray(100, 'y'))}}) {
        SCOPED_TRACE(c.label);
        // Each case runs in a transaction that is rolled back, so the table is empty again when
        // the last part reads all rows.
        connection.execute(QStringLiteral("BEGIN"));
        platform::SqliteStatement insert
            = connection.prepare(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"));
        insert.bind(1, QStringLiteral("kept"));
        insert.bind(2, QByteArray("kept"));
        insert.run();
        insert.reset();
        try {
            insert.bind(1, QStringLiteral("second"));
            // This bind must throw. The failure line after it is reached only if the oversized
            // value was accepted.
            insert.bind(2, c.value);
            ADD_FAILURE() << "the bind was taken";
            insert.run();
        } catch (const PersistenceError &error) {
            // The message has to name the parameter at fault: the first bind is fine, the second
            // one is too long.
            EXPECT_TRUE(error.message().contains(QStringLiteral("parameter 2"))) << error.what();
        }
        connection.execute(QStringLiteral("ROLLBACK"));
    }

    // A reset leaves no value of the row before bound: a parameter not bound again is NULL.
    platform::SqliteStatement insert
        = connection.prepare(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"));
    insert.bind(1, QStringLiteral("first"));
    insert.bind(2, QByteArray("first"));
    insert.run();
    insert.reset();
    // Only parameter 1 is bound again. SQLite's own sqlite3_reset keeps bindings, so without
    // clearing them the second row would store the blob "first".
    insert.bind(1, QStringLiteral("second"));
    insert.run();
    platform::SqliteStatement read
        = connection.prepare(QStringLiteral("SELECT a, b IS NULL FROM t ORDER BY rowid"));
    std::vector<std::pair<QString, bool>> rows;
    while (read.step()) {
        rows.emplace_back(read.text(0), read.int64(1) != 0);
    }
    // The bool is "b IS NULL": false for the first row with its blob, true for the second.
    const std::vector<std::pair<QString, bool>> expected {{QStringLiteral("first"), false},
                                                          {QStringLiteral("second"), true}};
    EXPECT_EQ(rows, expected);
}

TEST(PersistenceStoreFiles, StoreFilesAndSqlitesOwnFilesArePrivateEvenUnderALooseUmask)
{
    QTemporaryDir dir;
    // Under this mask a file created with 0666 ends up as 0644 and a folder created with 0777 as
    // 0755, so the 0600 and 0700 expected below must come from the store code. The mask belongs to
    // the whole process and is therefore put back afterwards.
    const mode_t previous = ::umask(022);
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("storage"));
    {
        // The container stays open while the modes are read, because SQLite normally removes the
        // -wal and -shm files when the last connection closes.
        auto container = TestStores::open(folder);
        auto note = container->mainContext().insertObject(QStringLiteral("Note"));
        note->setValue(QStringLiteral("name"), QStringLiteral("a secret template"));
        container->mainContext().save();
        const auto stores = TestStores::descriptions(folder);
        EXPECT_EQ(modeOf(folder), mode_t(0700));
        for (const auto &store : stores) {
            for (const QString &path : {store.filePath, store.filePath + QStringLiteral("-wal"),
                                        store.filePath + QStringLiteral("-shm")}) {
                EXPECT_EQ(modeOf(path), mode_t(0600)) << path.toStdString();
            }
        }
        // A file of ours left readable by others by an earlier version is made private.
        ASSERT_EQ(::chmod(QFile::encodeName(stores[1].filePath).constData(), 0644), 0);
    }
    ::umask(previous);
    // The loosened file belongs to this user, so loading tightens it from 0644 to 0600 instead of
    // refusing it, unlike a file of another user.
    EXPECT_TRUE(load(folder).loaded);
    EXPECT_EQ(modeOf(TestStores::descriptions(folder)[1].filePath), mode_t(0600));

    if (!canSwitchUser()) {
        GTEST_SKIP() << "reading as another user needs root and setpriv; only the modes were "
                        "checked";
    }
    // With the folders open to everyone, the file modes alone keep another user out.
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QProcess reader;
    reader.start(QStringLiteral("setpriv"),
                 {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                  QStringLiteral("--clear-groups"), QStringLiteral("cat"),
                  TestStores::descriptions(folder)[0].filePath});
    ASSERT_TRUE(reader.waitForFinished(10000));
    EXPECT_NE(reader.exitCode(), 0);
    // The exit code alone is not enough, since cat could print some of the content before it
    // fails.
    EXPECT_TRUE(reader.readAllStandardOutput().isEmpty());
}

TEST(PersistenceStoreFiles, ALinkOrSpecialFileWhereAStoreFileBelongsIsRefusedAndNothingIsWritten)
{
    struct Case
    {
        const char *label;
        const char *suffix; // the file of the store that is replaced
        enum { DanglingLink, LinkToStore, Fifo, Folder } kind;
    };
    for (const Case &c :
         {Case {"dangling link as the store", "", Case::DanglingLink},
          Case {"link to a real store", "", Case::LinkToStore},
          Case {"FIFO as the store", "", Case::Fifo},
          Case {"folder as the store", "", Case::Folder},
          Case {"dangling link as the WAL", "-wal", Case::DanglingLink},
          Case {"dangling link as the shared memory", "-shm", Case::DanglingLink}}) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("storage"));
        const QString elsewhere = QDir(dir.path()).filePath(QStringLiteral("elsewhere"));
        QDir().mkpath(elsewhere);
        QDir().mkpath(folder);
        const QString path = TestStores::descriptions(folder)[0].filePath + QLatin1String(c.suffix);
        const QString target = QDir(elsewhere).filePath(QStringLiteral("target"));
        const QByteArray native = QFile::encodeName(path);
        switch (c.kind) {
        case Case::DanglingLink:
            // The target does not exist. Opening with a create flag would follow the link and make
            // the file in "elsewhere", which the check on "target" below detects.
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), native.constData()), 0);
            break;
        case Case::LinkToStore:
            // The returned container is destroyed at the end of this statement, leaving a valid,
            // closed store. The refusal must therefore come from the link and not from the content
            // behind it.
            TestStores::open(elsewhere);
            ASSERT_EQ(
                ::symlink(
                    QFile::encodeName(TestStores::descriptions(elsewhere)[0].filePath).constData(),
                    native.constData()),
                0);
            break;
        case Case::Fifo:
            // A plain read-only open of a FIFO waits for a writer, so code that opened it that way
            // would hang here instead of reporting an error.
            ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
            break;
        case Case::Folder:
            ASSERT_TRUE(QDir().mkpath(path));
            break;
        }
        // Listed after the switch, because the LinkToStore case itself puts files into
        // "elsewhere".
        const QStringList before = QDir(elsewhere).entryList(QDir::Files);
        const LoadOutcome outcome = load(folder);
        EXPECT_FALSE(outcome.loaded);
        EXPECT_EQ(outcome.code, Code::UnsafeFile) << outcome.message.toStdString();
        // The path includes the suffix, so for a planted -wal or -shm the message must name that
        // file and not just the store.
        EXPECT_TRUE(outcome.message.contains(path)) << outcome.message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target)) << "a store file was made through the link";
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), before);
    }
}

TEST(PersistenceStoreFiles, AStoreOfAnotherUserIsRefused)
{
    if (!canSwitchUser()) {
        GTEST_SKIP() << "files of another user need root (chown) and setpriv";
    }
    // Made by this user (root), writable by all: the other user's process must not use it.
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
    // The container is dropped at once, so the files are closed before their modes change and the
    // side files are removed.
    TestStores::open(dir.path());
    const auto stores = TestStores::descriptions(dir.path());
    // Mode 0666 would let the other user write, so the refusal has to come from the owner check
    // and not from the kernel. Without the -wal and -shm files, only the database itself is left
    // to judge.
    for (const auto &store : stores) {
        ::chmod(QFile::encodeName(store.filePath).constData(), 0666);
        ::unlink(QFile::encodeName(store.filePath + QStringLiteral("-wal")).constData());
        ::unlink(QFile::encodeName(store.filePath + QStringLiteral("-shm")).constData());
    }
    const QByteArray before = contentOf(stores[0].filePath);
    std::unique_ptr<QProcess> writer(
        startAsNobody({QStringLiteral("write"), dir.path(), QStringLiteral("cloud"),
                       QStringLiteral("1"), QStringLiteral("intruder-")}));
    ASSERT_TRUE(writer->waitForFinished(30000));
    EXPECT_EQ(writer->exitCode(), 1);
    const QString error = QString::fromUtf8(writer->readAllStandardError());
    // Exit code 1 could have other causes, such as setpriv failing, so the text is checked as
    // well.
    EXPECT_TRUE(error.contains(QStringLiteral("another user"))) << error.toStdString();
    EXPECT_EQ(contentOf(stores[0].filePath), before);

    // The same seen from this side: a file handed to another user is refused too.
    ASSERT_EQ(::chown(QFile::encodeName(stores[2].filePath).constData(), 65534, 65534), 0);
    // Root could open the file whoever owns it, so only an explicit owner check can refuse it. The
    // file given away is the last of the three, which shows that the check does not stop at the
    // first store.
    const LoadOutcome outcome = load(dir.path());
    EXPECT_EQ(outcome.code, Code::UnsafeFile);
    EXPECT_TRUE(outcome.message.contains(stores[2].filePath)) << outcome.message.toStdString();
}

TEST(PersistenceStoreFiles, AForeignOrNewerStoreIsRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char *label;
        const char *sql;
        Code code;
    };
    // The model of these tests has version 1. The first file sets no version but holds a table, so
    // it must not pass for a new store. The second has the matching version 1 but lacks the
    // expected tables. The third has 7, above 1, and must be reported as newer although its tables
    // are missing too.
    for (const Case &c :
         {Case {"another program's table", "CREATE TABLE \"Note\" (x)", Code::ForeignStore},
          Case {"a version without our tables", "CREATE TABLE other (x); PRAGMA user_version = 1",
                Code::ForeignStore},
          Case {"a newer model", "CREATE TABLE other (x); PRAGMA user_version = 7",
                Code::NewerModelVersion}}) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString path = TestStores::descriptions(dir.path())[0].filePath;
        {
            // Closed at the end of this block, so the bytes read next are the finished file.
            RawConnection foreign(path);
            ASSERT_EQ(foreign.exec(c.sql), SQLITE_OK);
        }
        const QByteArray before = contentOf(path);
        const LoadOutcome outcome = load(dir.path());
        EXPECT_FALSE(outcome.loaded);
        EXPECT_EQ(outcome.code, c.code) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains(path)) << outcome.message.toStdString();
        EXPECT_EQ(contentOf(path), before) << "the file was changed";
        // A -wal file would show that the store had been put to use before it was checked.
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    }
}

TEST(PersistenceOpening, AnotherProcessWritingLongerThanTheBusyTimeoutDoesNotStopOpeningAndReading)
{
    QTemporaryDir dir;
    const auto stores = TestStores::descriptions(dir.path());
    {
        auto container = TestStores::open(dir.path());
        // Each save makes a transaction of its own, so the history holds two: one is aged below,
        // the other must survive the purge.
        for (int i = 0; i < 2; ++i) {
            container->mainContext().insertObject(QStringLiteral("Note"));
            container->mainContext().save();
        }
    }
    // History far older than the retention, so that a purge is due at the next open.
    {
        RawConnection raw(stores[0].filePath);
        ASSERT_EQ(raw.exec("UPDATE _history_transaction SET timestamp = 1000 WHERE _pk = 1"),
                  SQLITE_OK);
    }
    std::vector<std::unique_ptr<RawConnection>> writers;
    for (const auto &store : stores) {
        writers.push_back(std::make_unique<RawConnection>(store.filePath));
        // BEGIN IMMEDIATE takes the write lock at once and keeps it until the connection closes.
        // In WAL mode others can still read meanwhile, but not write.
        ASSERT_EQ(writers.back()->exec("BEGIN IMMEDIATE"), SQLITE_OK);
    }
    // The locks outlast the 200 ms timeout, as they are held for the whole call. The purge that is
    // due cannot write, and opening has to go on without it.
    const LoadOutcome outcome = load(dir.path(), std::chrono::milliseconds(200));
    EXPECT_TRUE(outcome.loaded) << outcome.message.toStdString();
    writers.clear();

    // Once the lock is free, the next open purges.
    auto container = TestStores::open(dir.path());
    // Of two transactions the aged one is gone and one is left, so the purge was put off and not
    // dropped.
    EXPECT_EQ(container->mainContext().historyTransactions(QDateTime()).size(), 1u);
}

TEST(PersistenceOpening, EightProcessesStartingOnANewFolderAtOnceAllSucceed)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        // Neither "new" nor "storage" exists yet, so the processes compete to create the folders
        // as well as the stores. Three rounds give the race several chances to fall out
        // differently.
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("new/storage"));
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < 8; ++i) {
            processes.push_back(std::make_unique<QProcess>());
            processes.back()->start(writerPath(), {QStringLiteral("open"), folder});
        }
        // Waiting begins only after all eight have been started; waiting inside the first loop
        // would run them one after another.
        for (auto &process : processes) {
            ASSERT_TRUE(process->waitForFinished(30000));
            EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
            EXPECT_EQ(process->readAllStandardOutput().trimmed(), "opened 0");
        }
    }
}

TEST(PersistenceWriteScope, ReadModifyWriteStepsOfSeveralProcessesAreNeverLost)
{
    QTemporaryDir dir;
    // Creates the stores beforehand, so the processes compete over the note and its counter, not
    // over setting up the files.
    TestStores::open(dir.path());
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < 4; ++i) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(writerPath(),
                                {QStringLiteral("count"), dir.path(), QStringLiteral("40")});
    }
    for (auto &process : processes) {
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }
    auto container = TestStores::open(dir.path());
    platform::FetchRequest request(QStringLiteral("Note"));
    const auto notes = container->mainContext().fetch(request);
    ASSERT_EQ(notes.size(), 1u) << "the first step of each process saw the others' note";
    // Four processes with 40 steps each make 160. Two steps that read the same old value would
    // lose an increment and leave a smaller number.
    EXPECT_EQ(notes.front()->value(QStringLiteral("counter")).toLongLong(), 160);

    // A failing step writes nothing, and leaves nothing pending.
    platform::ManagedObjectContext &context = container->mainContext();
    // The step throws after changing a value and inserting a note, so both have to be undone, and
    // the exception must still reach the caller.
    EXPECT_THROW(context.performWriteTransaction([&] {
        notes.front()->setValue(QStringLiteral("counter"), qint64(0));
        context.insertObject(QStringLiteral("Note"));
        throw PersistenceError(Code::InvalidValue, QStringLiteral("refused"));
    }),
                 PersistenceError);
    EXPECT_FALSE(context.hasChanges());
    // A second container reads what is on disk and not the objects held by the first context. Had
    // the failed step been written, there would be two notes and a counter of 0.
    auto reopened = TestStores::open(dir.path());
    const auto stored = reopened->mainContext().fetch(request);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front()->value(QStringLiteral("counter")).toLongLong(), 160);
}
