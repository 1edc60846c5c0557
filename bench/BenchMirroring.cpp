// The store's mirroring, measured in one run on a throwaway cluster of the tests' fixture:
// - the delay from a save in instance A to onSnippetsChanged in instance B: two processes (B is
//   this program again, started with --receiver), two app-group folders of one account, both
//   running the app's mirroring; 50 saves, median and 90th percentile;
// - the first export of 10,000 snippets (a full scan of a library that never had a server)
//   against a raw libpq bulk insert of the same fields (the same JSON the records carry) in one
//   transaction: the ratio.
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/DbSnippet.h"

#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Cloud/CloudMirroringContainer.h"
#include "Platform/Cloud/MirroringEngine.h"
#include "Platform/Cloud/RecordCoding.h"
#include "Platform/Cloud/WaitFor.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "Platform/Persistence/PersistentContainer.h"
#include "tests/support/CloudServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace platform;

namespace {

// Works as two programs in one: main() either hands over to receive(), or gets the shared test
// server and runs delayOfASave() and then firstExport() on it. delayOfASave() starts this same
// binary as the receiver and listens to its standard output: a "ready" line, then one "got" line
// per inserted snippet. The snippet id links the two processes, as it keys the send times in A and
// comes back in the lines from B. firstExport() stays in one process and times two ways of writing
// the same fields.
constexpr int saves = 50;
constexpr int exported = 10000;

// Every call makes a new id, and i only varies the text. For i = 7 the template is 45 characters
// of sentence plus 200 of padding, 245 in all.
void fill(quillary::DbSnippet &snippet, int i)
{
    snippet.setId(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    snippet.setName(QStringLiteral("Snippet number %1").arg(i));
    snippet.setKeyword(QStringLiteral("kw%1").arg(i));
    snippet.setTemplateText(QStringLiteral("Dear {@text|Name@},\nthank you for message %1. ").arg(i)
                            + QString(200, QLatin1Char('x')));
    snippet.setTags(QStringLiteral("work,mail"));
    snippet.setCreatedAt(QDateTime::currentDateTimeUtc());
    snippet.setVersion(1);
}

// Wall-clock time and not a QElapsedTimer, because delayOfASave() subtracts a time taken in one
// process from a time taken in another.
qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// B: prints "got <id> <ms>" for every inserted snippet its change feed reports.
int receive(const QString &folder, const QByteArray &connection)
{
    qputenv("QUILLARY_GROUP_DIR", folder.toUtf8());
    quillary::CoreDatabase::Environment environment;
    environment.cloudServer = connection;
    quillary::CoreDatabase database(environment);
    database.onSnippetsChanged = [](const quillary::DatabaseChanges &changes) {
        // Taken once before the loop, so printing adds nothing to the delay and all inserts of one
        // change share one arrival time.
        const qint64 at = now();
        for (const quillary::DatabaseChange &change : changes.inserts) {
            std::printf("got %s %lld\n", qPrintable(change.id), at);
        }
        // Standard output is a pipe here and is buffered in blocks; without the flush the lines
        // would stay in this process while the sender waits.
        std::fflush(stdout);
    };
    // Printed only once the callback is in place, because the sender waits for this line before it
    // saves.
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// Scales p to the last index and rounds. With 50 values, p = 0.5 gives 24.5 + 0.5 = index 25, and
// p = 0.9 gives 44.1 + 0.5 = 44.6, cut to index 44. The list must not be empty, as size() - 1
// would wrap round; delayOfASave() returns early in that case. Sorting works on a copy, so the
// caller's order stays.
double percentile(std::vector<qint64> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto index = std::size_t(p * double(values.size() - 1) + 0.5);
    return double(values[std::min(index, values.size() - 1)]);
}

void delayOfASave(testsupport::CloudServer &server)
{
    const QByteArray account = server.connectionString(
        QStringLiteral("delay") + QUuid::createUuid().toString(QUuid::Id128).left(8));
    QTemporaryDir senderFolder;
    QTemporaryDir receiverFolder;
    QProcess receiver;
    receiver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    receiver.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--receiver"), receiverFolder.path(), QString::fromUtf8(account)});
    receiver.waitForReadyRead(30000);
    receiver.readLine();

    qputenv("QUILLARY_GROUP_DIR", senderFolder.path().toUtf8());
    quillary::CoreDatabase::Environment environment;
    environment.cloudServer = account;
    quillary::CoreDatabase sender(environment);
    std::map<QString, qint64> sent;
    std::vector<qint64> delays;
    QByteArray buffer;
    // A line may arrive in pieces, so text after the last newline stays in the buffer for the next
    // call. A line "got ID 1500" with a send time of 1380 adds a delay of 120. Lines of another
    // shape or with an unknown id are dropped.
    const auto readAnswers = [&] {
        buffer += receiver.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QList<QByteArray> parts = buffer.left(end).split(' ');
            buffer.remove(0, end + 1);
            const auto found
                = parts.size() == 3 ? sent.find(QString::fromUtf8(parts[1])) : sent.end();
            if (found != sent.end()) {
                delays.push_back(parts[2].toLongLong() - found->second);
                sent.erase(found);
            }
        }
    };
    // One warm-up save, then 50 measured, each once the one before has arrived.
    for (int i = 0; i <= saves; ++i) {
        quillary::DbSnippet snippet = quillary::DbSnippet::insert(sender.viewContext());
        fill(snippet, i);
        const QString id = *snippet.id();
        // Stamped before save(), so the delay includes the save itself.
        sent[id] = now();
        sender.viewContext().save();
        QElapsedTimer clock;
        clock.start();
        // No exec() runs in this role, so the loop turns the event queue itself while it polls the
        // pipe. It ends when readAnswers() erases the id, or after 10 seconds; a late answer still
        // counts if a later round reads it.
        while (sent.count(id) && clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            receiver.waitForReadyRead(5);
            readAnswers();
        }
        if (i == 0) {
            delays.clear();
        }
    }
    receiver.kill();
    receiver.waitForFinished();
    if (delays.empty()) {
        std::printf("save to onSnippetsChanged: nothing arrived\n");
        return;
    }
    std::printf("save in A to onSnippetsChanged in B (%zu of %d saves): median %.0f ms, 90th "
                "percentile %.0f ms (goal: median at most 500 ms)\n",
                delays.size(), saves, percentile(delays, 0.5), percentile(delays, 0.9));
}

// Takes over the result and frees it on success. A failure ends the program, so no ratio is
// computed from a statement that did not run.
void check(PGresult *result)
{
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "raw libpq: %s\n", PQresultErrorMessage(result));
        std::exit(1);
    }
    PQclear(result);
}

// Our first export of the library against the same fields inserted by raw libpq.
void firstExport(testsupport::CloudServer &server)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    PersistentContainer store(
        quillary::CoreDatabase::managedObjectModel(),
        {{QStringLiteral("cloud"), dir.filePath(QStringLiteral("c.sqlite")), true},
         {QStringLiteral("shared"), dir.filePath(QStringLiteral("s.sqlite")), true},
         {QStringLiteral("local"), dir.filePath(QStringLiteral("l.sqlite")), false}});
    store.loadStores();
    std::vector<QByteArray> encoded;
    for (int i = 0; i < exported; ++i) {
        quillary::DbSnippet snippet = quillary::DbSnippet::insert(store.mainContext());
        fill(snippet, i);
    }
    store.mainContext().save();
    // Encoded before any clock starts, so the raw insert is charged for sending the JSON but not
    // for building it. The insert loop reads 10,000 entries, one for each snippet saved above into
    // this new store.
    for (const ManagedObjectPtr &object :
         store.mainContext().fetch(quillary::DbSnippet::fetchRequest())) {
        encoded.push_back(recordcoding::encodeFields(MirroringEngine::fieldsOf(*object)));
    }
    const QByteArray account = server.connectionString(
        QStringLiteral("first") + QUuid::createUuid().toString(QUuid::Id128).left(8));
    CloudMirroringContainer::Options options;
    options.stores = {{QStringLiteral("cloud"), DatabaseScope::privateScope},
                      {QStringLiteral("shared"), DatabaseScope::sharedScope}};
    options.lockFolder = folder.path();
    CloudMirroringContainer mirroring(store, std::make_shared<CloudContainer>(account), options);
    // The zone exists before the clock starts, as it does for the raw insert's table.
    platform::waitFor(mirroring.importNow());
    QElapsedTimer clock;
    clock.start();
    const bool ok = platform::waitFor(mirroring.exportNow(std::chrono::minutes(10)));
    const double ours = double(clock.nsecsElapsed()) / 1e6;

    PGconn *raw = PQconnectdb(server.superuserConnectionString().constData());
    // The drop clears a table left by a run that stopped early, which would make CREATE fail.
    // PQexec() stops at the first error and returns the last result, so one check covers both
    // statements.
    check(PQexec(raw,
                 "DROP TABLE IF EXISTS bench_records; CREATE TABLE bench_records (zone text, "
                 "name text, type text, fields jsonb, change_tag text, PRIMARY KEY (zone, name))"));
    clock.restart();
    check(PQexec(raw, "BEGIN"));
    check(PQprepare(raw, "insert", "INSERT INTO bench_records VALUES ($1, $2, $3, $4::jsonb, $5)",
                    5, nullptr));
    for (int i = 0; i < exported; ++i) {
        const QByteArray name = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        const QByteArray tag = QUuid::createUuid().toByteArray(QUuid::Id128);
        // The array holds bare pointers, so name and tag must live until the call returns. With
        // null lengths and formats, libpq reads each value as zero-terminated text.
        const char *values[5]
            = {"com.apple.coredata.cloudkit.zone", name.constData(), "CD_DbSnippet",
               encoded[std::size_t(i)].constData(), tag.constData()};
        check(PQexecPrepared(raw, "insert", 5, values, nullptr, nullptr, 0));
    }
    check(PQexec(raw, "COMMIT"));
    const double baseline = double(clock.nsecsElapsed()) / 1e6;
    check(PQexec(raw, "DROP TABLE bench_records"));
    PQfinish(raw);
    std::printf("first export of %d snippets: %.0f ms%s; raw libpq bulk insert of the same fields "
                "in one transaction: %.0f ms; ratio %.2fx (goal: at most 3x)\n",
                exported, ours, ok ? "" : " (FAILED)", baseline, ours / baseline);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--receiver")) {
        return receive(arguments.at(2), arguments.at(3).toUtf8());
    }
    testsupport::CloudServer *server = testsupport::CloudServer::shared();
    if (!server) {
        std::fprintf(stderr, "%s\n", qPrintable(testsupport::CloudServer::unavailableReason()));
        return 1;
    }
    delayOfASave(*server);
    firstExport(*server);
    // _Exit() skips destructors and exit handlers and need not flush the output buffers, so the
    // results are flushed by hand first.
    std::fflush(stdout);
    std::_Exit(0);
}
