/*
 * Puts the stores through conditions outside the program's control: a second process writing at
 * the same time, a writer killed during a save, damaged files, missing permissions and a folder
 * that cannot be created. The second process is a separate program started through QProcess, and
 * the tests follow it by the words it prints. After each failed open the tests compare file
 * contents with those from before, since an error must not alter the user's data. The database
 * library is also called directly, to check a file without going through the container.
 */
#include "tests/Platform/Persistence/TestStores.h"

#include "tests/support/EventLoop.h"

#include "Platform/Persistence/PersistenceError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <set>

using platform::FetchRequest;
using platform::PersistenceError;
using platform::Predicate;
using testsupport::TestStores;

namespace {

// The path is a macro that the build has to define.
QString writerPath()
{
    return QStringLiteral(PERSISTENCE_WRITER_PATH);
}

// Asks for one property, so the many rows can be read as dictionaries without creating objects.
FetchRequest idRequest()
{
    FetchRequest request(QStringLiteral("Note"));
    request.propertiesToFetch = QStringList {QStringLiteral("id")};
    return request;
}

// The request has no sort order, so callers may test for membership and size but not for
// positions.
QStringList storedIds(platform::ManagedObjectContext &context)
{
    QStringList ids;
    for (const auto &row : context.fetchDictionaries(idRequest())) {
        ids.append(row.value(QStringLiteral("id")).toString());
    }
    return ids;
}

// Opens the file read-only through SQLite itself. The check gives a single row with "ok" when it
// finds no problem. The result stays empty if no row arrives, which also fails a comparison with
// "ok". The text is copied before the statement is finalized, because SQLite owns the memory it
// points to.
QString integrityOf(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    QString result;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        result
            = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// Expects opening to fail and returns the code, with the message on request. It also checks that
// the container does not count as loaded, even if just one of its stores was at fault.
PersistenceError::Code loadError(const QString &folder, QString *message = nullptr)
{
    platform::PersistentContainer container(TestStores::model(), TestStores::descriptions(folder));
    try {
        container.loadStores();
    } catch (const PersistenceError &error) {
        if (message) {
            *message = error.message();
        }
        EXPECT_FALSE(container.isLoaded());
        return error.code();
    }
    ADD_FAILURE() << "the stores opened";
    return PersistenceError::Code::OpenFailed;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

TEST(PersistenceReliability, ConcurrentWriterProcessLosesNothingAndHistoryOrdersBoth)
{
    QTemporaryDir dir;
    auto container = TestStores::open(dir.path());
    auto &context = container->mainContext();
    // Saved before the writer starts, so the writer has to see this note whatever the timing of
    // the two loops.
    auto first = context.insertObject(QStringLiteral("Note"));
    first->setValue(QStringLiteral("id"), QStringLiteral("m-first"));
    context.save();

    constexpr int kEach = 150;
    QProcess writer;
    writer.start(writerPath(),
                 {QStringLiteral("write"), dir.path(), QStringLiteral("cloud"),
                  QString::number(kEach), QStringLiteral("w")});
    ASSERT_TRUE(writer.waitForStarted());
    // The writer prints "ready" after it has opened the stores and before its first save. Waiting
    // for it lets the two loops overlap instead of running one after the other.
    ASSERT_TRUE(writer.waitForReadyRead(20000));
    ASSERT_TRUE(writer.readLine().startsWith("ready"));
    for (int i = 0; i < kEach; ++i) {
        auto note = context.insertObject(QStringLiteral("Note"));
        note->setValue(QStringLiteral("id"), QStringLiteral("m%1").arg(i));
        context.save();
    }
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    // The writer saw this process's first commit (made before it started) besides its own.
    const QString output = QString::fromUtf8(writer.readAllStandardOutput());
    const qsizetype seenAt = output.indexOf(QStringLiteral("seen "));
    ASSERT_GE(seenAt, 0) << output.toStdString();
    // The writer counts its own 150 notes and at least the first note of this process, so 151 is
    // the minimum. How many more it sees depends on timing. The offset 5 skips "seen " to reach
    // the number.
    EXPECT_GT(output.mid(seenAt + 5).trimmed().toInt(), kEach);

    const QStringList ids = storedIds(context);
    // 150 notes from each process and the first one make 301. A lost or doubled save would change
    // the number.
    EXPECT_EQ(ids.size(), 2 * kEach + 1);
    for (int i = 0; i < kEach; ++i) {
        EXPECT_TRUE(ids.contains(QStringLiteral("m%1").arg(i)));
        EXPECT_TRUE(ids.contains(QStringLiteral("w%1").arg(i)));
    }

    const auto history = context.historyTransactions(QDateTime());
    // Each save wrote one note into one store, so there are as many transactions as notes.
    ASSERT_EQ(history.size(), size_t(2 * kEach + 1));
    std::map<QString, int> byAuthor;
    for (size_t i = 0; i < history.size(); ++i) {
        ++byAuthor[history[i].author.value_or(QString())];
        if (i > 0) {
            // Times must rise strictly even between neighbours from different processes, so the
            // two have to agree on one clock through the stores.
            EXPECT_GT(history[i].timestampMicroseconds, history[i - 1].timestampMicroseconds);
        }
    }
    EXPECT_EQ(byAuthor[QStringLiteral("app")], kEach + 1);
    EXPECT_EQ(byAuthor[QStringLiteral("writer")], kEach);
    // Each writer's own objects appear in the history in the order it saved them.
    std::map<QString, qint64> rowOf;
    for (const auto &note : context.fetch(FetchRequest {QStringLiteral("Note")})) {
        rowOf[*note->string(QStringLiteral("id"))] = note->objectId().rowId();
    }
    // Starts below the first row number. The writer saves one note at a time, so its row numbers
    // must rise along the history.
    qint64 lastWriterRow = 0;
    for (const auto &transaction : history) {
        if (transaction.author == QStringLiteral("writer")) {
            EXPECT_GT(transaction.changes.at(0).objectId.rowId(), lastWriterRow);
            lastWriterRow = transaction.changes.at(0).objectId.rowId();
        }
    }
    // The map is keyed by id, so 301 entries also mean that no id occurs twice.
    EXPECT_EQ(rowOf.size(), size_t(2 * kEach + 1));
}

TEST(PersistenceReliability, WriterKilledMidBatchKeepsCommittedTransactionsOnly)
{
    QTemporaryDir dir;
    const QString cloudFile = TestStores::descriptions(dir.path())[0].filePath;
    QProcess writer;
    // Five saves of one note each, then a single save of 400000, large enough to be still running
    // when the signal comes.
    writer.start(
        writerPath(),
        {QStringLiteral("batch"), dir.path(), QStringLiteral("5"), QStringLiteral("400000")});
    ASSERT_TRUE(writer.waitForStarted());
    QByteArray output;
    // Output can arrive in pieces, so it is collected and searched as a whole. The wait also ends
    // if the writer exits, which avoids sitting out the full minute.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            writer.waitForReadyRead(10);
            output += writer.readAllStandardOutput();
            return output.contains("saving") || writer.state() == QProcess::NotRunning;
        },
        60000));
    ASSERT_TRUE(output.contains("committed"));
    // Kill once the uncommitted batch has begun to reach the write-ahead log.
    const qint64 walAtStart = QFileInfo(cloudFile + QStringLiteral("-wal")).size();
    // Waits until the log has grown by 1 << 20 bytes (1 MiB), so that part of the batch is on disk
    // without its commit. Killed sooner, the writer might have left nothing to discard.
    testsupport::waitUntil(
        [&] {
            return QFileInfo(cloudFile + QStringLiteral("-wal")).size() > walAtStart + (1 << 20)
                || writer.state() == QProcess::NotRunning;
        },
        30000);
    // Had the writer finished, the batch would be committed and the checks below would not apply.
    ASSERT_EQ(writer.state(), QProcess::Running)
        << "the batch finished before it could be interrupted";
    ::kill(pid_t(writer.processId()), SIGKILL);
    ASSERT_TRUE(writer.waitForFinished(10000));
    EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);
    output += writer.readAllStandardOutput();
    // The word is printed after the big save returns, so its absence shows that the save did not
    // complete. "saving" does not contain it.
    EXPECT_FALSE(output.contains("saved"));

    // SIGKILL gives the process no chance to clean up, so this open has to deal with the log as
    // the writer left it.
    auto container = TestStores::open(dir.path());
    const QStringList ids = storedIds(container->mainContext());
    EXPECT_EQ(ids.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(ids.contains(QStringLiteral("committed-%1").arg(i)));
    }
    // The history of the batch must vanish with its objects: one transaction for each of the five
    // committed saves.
    EXPECT_EQ(container->mainContext().historyTransactions(QDateTime()).size(), 5u);
    // Closes the stores first, so the check reads a file that this process no longer has open for
    // writing.
    container.reset();
    EXPECT_EQ(integrityOf(cloudFile), QStringLiteral("ok"));
}

TEST(PersistenceReliability, FileThatIsNotADatabaseIsReportedAndLeftAlone)
{
    QTemporaryDir dir;
    const auto stores = TestStores::descriptions(dir.path());
    struct Case
    {
        const char *label;
        QByteArray content;
    };
    // These 16 bytes begin every SQLite 3 database, so this file passes a look at its start, and
    // the 4080 filler bytes after them make the rest unusable. Together they are 4096 bytes.
    QByteArray damaged("SQLite format 3\0", 16);
    damaged.append(QByteArray(4080, '\x5a'));
    for (const Case &c :
         {Case {"text", QByteArray("just some notes\n")}, Case {"damaged header", damaged}}) {
        SCOPED_TRACE(c.label);
        // The third store is the damaged one, so the failure may come after others have opened.
        // Truncating replaces what the previous case wrote.
        QFile file(stores[2].filePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        QString message;
        EXPECT_EQ(loadError(dir.path(), &message), PersistenceError::Code::NotADatabase);
        // With three stores, the message has to say which file is at fault.
        EXPECT_TRUE(message.contains(stores[2].filePath)) << message.toStdString();
        EXPECT_EQ(contentOf(stores[2].filePath), c.content);
    }
}

TEST(PersistenceReliability, ReadOnlyFileOrFolderIsReportedAndLeftAlone)
{
    QTemporaryDir dir;
    // Creates valid files and closes them again, so that missing permissions are the one reason
    // for the failures below.
    TestStores::open(dir.path());
    const auto stores = TestStores::descriptions(dir.path());
    const QByteArray before = contentOf(stores[0].filePath);
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(stores[0].filePath, readOnly));
    EXPECT_EQ(loadError(dir.path()), PersistenceError::Code::ReadOnly);
    EXPECT_EQ(contentOf(stores[0].filePath), before);
    // Makes the file writable again, so that the second half tests the folder alone.
    QFile::setPermissions(stores[0].filePath, readOnly | QFileDevice::WriteOwner);

    // The execute right stays, because without it the files in the folder could not be reached at
    // all. Without the write right, no new file can be created beside them.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readOnly | QFileDevice::ExeOwner));
    EXPECT_EQ(loadError(dir.path()), PersistenceError::Code::ReadOnly);
    // Restored before the test ends; otherwise the temporary folder could not be emptied and
    // removed.
    QFile::setPermissions(dir.path(), readOnly | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(contentOf(stores[0].filePath), before);
}

TEST(PersistenceReliability, FolderThatCannotBeCreatedIsReported)
{
    QTemporaryDir dir;
    // An ordinary file stands where a parent folder is needed, so creating "storage" below it must
    // fail.
    const QString blocker = QDir(dir.path()).filePath(QStringLiteral("a-file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("occupied");
    file.close();
    QString message;
    EXPECT_EQ(loadError(QDir(blocker).filePath(QStringLiteral("storage")), &message),
              PersistenceError::Code::CannotCreateFolder);
    EXPECT_TRUE(message.contains(QStringLiteral("a-file"))) << message.toStdString();
    // The file in the way is neither replaced nor emptied to make room for the folder.
    EXPECT_EQ(contentOf(blocker), QByteArray("occupied"));
}
