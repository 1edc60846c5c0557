// The object store against raw SQLite on the same rows, in the same run:
//   - loading 100,000 snippet-sized rows through a fetch into objects vs. a sqlite3_step loop that
//     reads every column into the same value types;
//   - inserting 10,000 rows in one save vs. raw inserts in one transaction;
//   - the delay from a commit in another process to the remote-change signal here.
// Ratios and the delay are printed after Google Benchmark's table.
#include "bench/RatioReporter.h"

#include "Platform/Persistence/PersistentContainer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

using platform::AttributeType;

namespace {

// Compares the store with plain SQLite in two pairs of registered benchmarks, then measures a
// delay between two processes by hand. The rows come from one model and fillSnippet(), and the raw
// side takes its column names and types from that model too, so both sides of a pair handle the
// same columns. The load pair shares one filled library; the insert pair starts from an empty one
// and clears the table between rounds. main() prints the ratios after the benchmarks have run,
// then starts this program again as the writer for the delay.
constexpr int kLoadRows = 100000;
constexpr int kInsertRows = 10000;

platform::ManagedObjectModel snippetModel()
{
    return platform::ManagedObjectModel(
        QStringLiteral("BenchModel"), 1,
        {platform::EntityDescription(
            QStringLiteral("Snippet"),
            {
                {QStringLiteral("cloudHash"), AttributeType::Uuid},
                {QStringLiteral("cloudTimestamp"), AttributeType::Date},
                {QStringLiteral("collection"), AttributeType::Text},
                {QStringLiteral("createdAt"), AttributeType::Date},
                {QStringLiteral("id"), AttributeType::Text},
                {QStringLiteral("keyword"), AttributeType::Text},
                {QStringLiteral("lastUpdateAt"), AttributeType::Date},
                {QStringLiteral("lastUsedAt"), AttributeType::Date},
                {QStringLiteral("lowercasedName"), AttributeType::Text},
                {QStringLiteral("modelVersion"), AttributeType::Integer32},
                {QStringLiteral("name"), AttributeType::Text},
                {QStringLiteral("quickAccessMenu"), AttributeType::Boolean},
                {QStringLiteral("resolveCounter"), AttributeType::Integer64},
                {QStringLiteral("snippetDescription"), AttributeType::Text},
                {QStringLiteral("syntaxDisplayName"), AttributeType::Text},
                {QStringLiteral("syntaxRaw"), AttributeType::Text},
                {QStringLiteral("tags"), AttributeType::Text},
                {QStringLiteral("template"), AttributeType::Text},
                {QStringLiteral("templatePlainText"), AttributeType::Text},
                {QStringLiteral("version"), AttributeType::Integer64},
            })});
}

// The static model lives until the program ends, so the returned reference stays valid.
// columnTypes(), columnNames() and the rows of the raw insert all walk this one list, which is
// what makes column i mean the same in each of them.
const std::vector<platform::AttributeDescription> &snippetAttributes()
{
    static const platform::ManagedObjectModel model = snippetModel();
    return model.entities().front().attributes();
}

// The paths depend on the folder alone, so a second process given the same folder opens the same
// files; runEchoWriter() relies on that.
std::vector<platform::StoreDescription> storesIn(const QString &folder)
{
    const QDir dir(folder);
    return {
        {QStringLiteral("cloud"), dir.filePath(QStringLiteral("cloud-database.sqlite")), true},
        {QStringLiteral("shared"), dir.filePath(QStringLiteral("shared-database.sqlite")), true},
        {QStringLiteral("local"), dir.filePath(QStringLiteral("local-database.sqlite")), false}};
}

// Leaves lastUsedAt and snippetDescription unset, which is why the raw code has to deal with
// nulls. The ids and times are made anew in each call; the rest follows from i.
void fillSnippet(platform::ManagedObject &object, int i)
{
    const QString name = QStringLiteral("Snippet number %1").arg(i);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    object.setValue(QStringLiteral("cloudHash"), QUuid::createUuid());
    object.setValue(QStringLiteral("cloudTimestamp"), now);
    object.setValue(QStringLiteral("collection"), QStringLiteral("Work"));
    object.setValue(QStringLiteral("createdAt"), now);
    object.setValue(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    object.setValue(QStringLiteral("keyword"), QStringLiteral("kw%1").arg(i));
    object.setValue(QStringLiteral("lastUpdateAt"), now);
    // The sort key of both load benchmarks. It sorts as text, so "snippet number 10" comes before
    // "snippet number 9".
    object.setValue(QStringLiteral("lowercasedName"), name.toLower());
    object.setValue(QStringLiteral("modelVersion"), 1);
    object.setValue(QStringLiteral("name"), name);
    object.setValue(QStringLiteral("quickAccessMenu"), i % 7 == 0);
    object.setValue(QStringLiteral("resolveCounter"), qint64(i));
    object.setValue(QStringLiteral("syntaxDisplayName"), QStringLiteral("Plain Text"));
    object.setValue(QStringLiteral("syntaxRaw"), QStringLiteral("plaintext"));
    object.setValue(QStringLiteral("tags"), QStringLiteral("alpha,beta"));
    const QString text
        = QStringLiteral("Dear {@text|name=Name@}, thanks for your message about %1. ")
              .arg(i)
              .repeated(3);
    object.setValue(QStringLiteral("template"), text);
    object.setValue(QStringLiteral("templatePlainText"), text);
    object.setValue(QStringLiteral("version"), qint64(1));
}

// One folder with 100,000 rows in the cloud store, shared by the load benchmarks.
struct LoadFixture
{
    // Declared before the container so that it is destroyed after it: the folder must outlive the
    // store files in use.
    QTemporaryDir dir;
    std::unique_ptr<platform::PersistentContainer> container;

    LoadFixture()
    {
        container
            = std::make_unique<platform::PersistentContainer>(snippetModel(), storesIn(dir.path()));
        container->loadStores();
        auto &context = container->mainContext();
        for (int i = 0; i < kLoadRows; ++i) {
            fillSnippet(*context.insertObject(QStringLiteral("Snippet")), i);
        }
        context.save();
    }
    // Built on the first call and kept until the program ends, so the 100,000 inserts are paid for
    // once. Both callers ask for it ahead of their timed loop, which keeps that cost out of the
    // results.
    static LoadFixture &shared()
    {
        static LoadFixture fixture;
        return fixture;
    }
};

const std::vector<AttributeType> &columnTypes()
{
    static const std::vector<AttributeType> types = [] {
        std::vector<AttributeType> list;
        for (const auto &attribute : snippetAttributes()) {
            list.push_back(attribute.type);
        }
        return list;
    }();
    return types;
}

// The values a loader needs, read the plain way.
QVariant readColumn(sqlite3_stmt *statement, int column, AttributeType type)
{
    // Tested first because SQLite's typed readers turn NULL into 0 or a null pointer: an unset
    // date would come out as 1970 and not as an empty QVariant.
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
        return {};
    }
    switch (type) {
    case AttributeType::Text:
        // The copy made here is needed, since SQLite's pointer is good only until the next step or
        // finalize.
        return QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column));
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        return QVariant::fromValue(qint64(sqlite3_column_int64(statement, column)));
    case AttributeType::Double:
        return sqlite3_column_double(statement, column);
    case AttributeType::Boolean:
        return sqlite3_column_int64(statement, column) != 0;
    case AttributeType::Date:
        return QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(statement, column), Qt::UTC);
    case AttributeType::Uuid:
        // The blob is the UUID's 16 bytes in big-endian order, the form toRfc4122() gives in the
        // raw insert. The length is fixed, so the column has to hold all 16.
        return QVariant::fromValue(QUuid::fromRfc4122(
            QByteArrayView(static_cast<const char *>(sqlite3_column_blob(statement, column)), 16)));
    case AttributeType::Binary:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    }
    return {};
}

// Gives "cloudHash", "cloudTimestamp" and so on, quotes included; the quotes keep a name from
// being read as an SQL keyword.
QString columnNames()
{
    QStringList names;
    for (const auto &attribute : snippetAttributes()) {
        names.append(QLatin1Char('"') + attribute.name + QLatin1Char('"'));
    }
    return names.join(QStringLiteral(", "));
}

void BM_FetchIntoObjects(benchmark::State &state)
{
    LoadFixture &fixture = LoadFixture::shared();
    for (auto _ : state) {
        // A new context per round, so no round finds objects that an earlier one loaded into its
        // context.
        auto context = fixture.container->newBackgroundContext();
        // No filter, and the same sort column as the ORDER BY of the raw query, so both sides
        // return all rows in a sorted order.
        platform::FetchRequest request(QStringLiteral("Snippet"), std::nullopt,
                                       {{QStringLiteral("lowercasedName")}});
        auto objects = context->fetch(request);
        benchmark::DoNotOptimize(objects.data());
        // A short result would look fast, so a wrong count is reported as an error.
        if (objects.size() != size_t(kLoadRows)) {
            state.SkipWithError("wrong row count");
        }
    }
    state.SetItemsProcessed(state.iterations() * kLoadRows);
}

void BM_RawStepLoop(benchmark::State &state)
{
    LoadFixture &fixture = LoadFixture::shared();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(
        fixture.container->store(QStringLiteral("cloud"))->filePath().toUtf8().constData(), &db,
        SQLITE_OPEN_READONLY, nullptr);
    const QByteArray sql = QStringLiteral("SELECT %1 FROM \"Snippet\" ORDER BY \"lowercasedName\"")
                               .arg(columnNames())
                               .toUtf8();
    const auto &types = columnTypes();
    for (auto _ : state) {
        sqlite3_stmt *statement = nullptr;
        // Prepared anew in each round, so the time covers parsing the statement as well as
        // stepping through it.
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        std::vector<std::vector<QVariant>> rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<QVariant> row;
            row.reserve(types.size());
            for (size_t i = 0; i < types.size(); ++i) {
                row.push_back(readColumn(statement, int(i), types[i]));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(rows.data());
        if (rows.size() != size_t(kLoadRows)) {
            state.SkipWithError("wrong row count");
        }
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kLoadRows);
}

// Google Benchmark may call a benchmark function several times while it looks for an iteration
// count; each call makes its own fixture and so gets a new folder without rows.
struct InsertFixture
{
    QTemporaryDir dir;
    std::unique_ptr<platform::PersistentContainer> container;

    InsertFixture()
    {
        container
            = std::make_unique<platform::PersistentContainer>(snippetModel(), storesIn(dir.path()));
        container->loadStores();
    }
};

void BM_SaveInserts(benchmark::State &state)
{
    InsertFixture fixture;
    auto &context = fixture.container->mainContext();
    for (auto _ : state) {
        // Creating and filling the objects is not timed, just as the raw side starts from rows
        // prepared in advance.
        state.PauseTiming();
        std::vector<platform::ManagedObjectPtr> objects;
        for (int i = 0; i < kInsertRows; ++i) {
            objects.push_back(context.insertObject(QStringLiteral("Snippet")));
            fillSnippet(*objects.back(), i);
            // The raw benchmark writes to the local file as well, so both sides of the ratio use
            // the same store.
            context.assign(objects.back(), QStringLiteral("local"));
        }
        state.ResumeTiming();
        context.save();
        state.PauseTiming();
        // Empties the table off the clock, so that a round does not start with the 10,000 rows of
        // the one before.
        context.execute(
            platform::BatchDeleteRequest::matching(QStringLiteral("Snippet"), std::nullopt));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInsertRows);
}

void BM_RawInsertTransaction(benchmark::State &state)
{
    InsertFixture fixture;
    // Raw inserts get the same prepared values the store would bind.
    std::vector<std::vector<QVariant>> rows;
    {
        auto &context = fixture.container->mainContext();
        for (int i = 0; i < kInsertRows; ++i) {
            auto object = context.insertObject(QStringLiteral("Snippet"));
            fillSnippet(*object, i);
            std::vector<QVariant> row;
            for (const auto &attribute : snippetAttributes()) {
                row.push_back(object->value(attribute.name));
            }
            rows.push_back(std::move(row));
        }
        // The values were copied out above, so the objects can go. Nothing was saved, and the raw
        // inserts start with an empty table.
        context.rollback();
    }
    sqlite3 *db = nullptr;
    sqlite3_open(fixture.container->store(QStringLiteral("local"))->filePath().toUtf8().constData(),
                 &db);
    // Makes COMMIT wait until the data is synced to disk, so the raw time includes that wait.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    QStringList marks;
    for (size_t i = 0; i < columnTypes().size(); ++i) {
        marks.append(QStringLiteral("?"));
    }
    const QByteArray sql = QStringLiteral("INSERT INTO \"Snippet\" (%1) VALUES (%2)")
                               .arg(columnNames(), marks.join(QLatin1Char(',')))
                               .toUtf8();
    const auto &types = columnTypes();
    for (auto _ : state) {
        // Takes the write lock at once and puts all 10,000 rows in one commit; without it each
        // insert would be a transaction of its own.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        for (const auto &row : rows) {
            for (size_t i = 0; i < types.size(); ++i) {
                const QVariant &value = row[i];
                // SQLite counts parameters from 1, so row[0] goes to parameter 1 and row[19] to
                // parameter 20.
                const int index = int(i) + 1;
                if (value.isNull()) {
                    // sqlite3_reset() keeps the bindings, so a column that was merely skipped
                    // would repeat the value of an earlier row.
                    sqlite3_bind_null(statement, index);
                    continue;
                }
                switch (types[i]) {
                case AttributeType::Text: {
                    const QString text = value.toString();
                    // The length is in bytes, two per UTF-16 unit, so "kw7" passes 6.
                    // SQLITE_TRANSIENT makes SQLite copy the text, as the local string is gone
                    // before sqlite3_step() runs.
                    sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * 2),
                                        SQLITE_TRANSIENT);
                    break;
                }
                case AttributeType::Date:
                    sqlite3_bind_int64(statement, index, value.toDateTime().toMSecsSinceEpoch());
                    break;
                case AttributeType::Uuid: {
                    const QByteArray bytes = value.toUuid().toRfc4122();
                    sqlite3_bind_blob(statement, index, bytes.constData(), 16, SQLITE_TRANSIENT);
                    break;
                }
                // Reached by both integer types and by Boolean, where true becomes 1. The model
                // has no Double or Binary attribute; adding one calls for a case of its own here.
                default:
                    sqlite3_bind_int64(statement, index, value.toLongLong());
                    break;
                }
            }
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_exec(db, "DELETE FROM \"Snippet\"", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kInsertRows);
}

// main() passes these function names to printRatio() as strings, so a rename has to be made there
// too. MinTime asks for at least two seconds of measuring per benchmark.
BENCHMARK(BM_FetchIntoObjects)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawStepLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveInserts)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawInsertTransaction)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The system clock, because the delay is the difference between times from two processes, and a
// steady clock's zero point is not promised to be the same in both.
qint64 nowMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// The other process: one commit to "cloud" per line read, then the commit's end time.
int runEchoWriter(const QString &folder)
{
    platform::PersistentContainer container(snippetModel(), storesIn(folder));
    container.loadStores();
    auto &context = container.mainContext();
    std::puts("ready");
    std::fflush(stdout);
    std::string line;
    int i = 0;
    while (std::getline(std::cin, line)) {
        fillSnippet(*context.insertObject(QStringLiteral("Snippet")), i++);
        context.save();
        std::printf("%lld\n", static_cast<long long>(nowMicroseconds()));
        std::fflush(stdout);
    }
    return 0;
}

void measureRemoteSignalDelay(const char *program)
{
    QTemporaryDir dir;
    platform::PersistentContainer container(snippetModel(), storesIn(dir.path()));
    container.loadStores();
    std::mutex mutex;
    std::condition_variable signalled;
    // 0 means that no signal has come in this round. The observer and the loop below both hold the
    // mutex when they touch it.
    qint64 signalledAt = 0;
    container.addRemoteChangeObserver([&](const platform::RemoteChange &) {
        std::lock_guard lock(mutex);
        signalledAt = nowMicroseconds();
        signalled.notify_all();
    });
    QProcess writer;
    writer.start(QString::fromLocal8Bit(program), {QStringLiteral("--echo-writer"), dir.path()});
    if (!writer.waitForStarted() || !writer.waitForReadyRead(10000)) {
        std::cout << "remote-change delay: the writer process did not start\n";
        return;
    }
    writer.readLine();
    std::vector<double> delays;
    for (int round = 0; round < 60; ++round) {
        {
            std::lock_guard lock(mutex);
            // Reset before the request goes out: the signal may come before the writer's answer is
            // read, and a later reset would wipe it out and leave the wait to run its full 5
            // seconds.
            signalledAt = 0;
        }
        writer.write("go\n");
        writer.waitForBytesWritten();
        if (!writer.waitForReadyRead(10000)) {
            break;
        }
        const qint64 committedAt = writer.readLine().trimmed().toLongLong();
        std::unique_lock lock(mutex);
        // The condition is tested before sleeping, so a signal that came before the wait began is
        // not missed.
        if (!signalled.wait_for(lock, std::chrono::seconds(5), [&] { return signalledAt != 0; })) {
            std::cout << "remote-change delay: no signal within 5 s\n";
            break;
        }
        // The observer can notice the commit before the writer has read its clock. A signal at 950
        // and a commit time of 1000 differ by -50 microseconds, which counts as 0; a difference of
        // 2500 becomes 2.5 ms.
        delays.push_back(double(std::max<qint64>(0, signalledAt - committedAt)) / 1000.0);
        // Released before the sleep, as the observer needs the mutex to record a signal.
        lock.unlock();
        QThread::msleep(7); // spread the commits over the poll interval
    }
    // End of input ends the writer's loop, so it can exit by itself before the folder with its
    // files is removed.
    writer.closeWriteChannel();
    writer.waitForFinished(10000);
    if (delays.empty()) {
        return;
    }
    // With all 60 rounds done, the median is delays[30] and the 90th percentile delays[54], from
    // 60 * 9 / 10. A round that breaks off leaves fewer values, and the indices stay in range for
    // any list that is not empty.
    std::sort(delays.begin(), delays.end());
    std::printf(
        "remote-change signal from another process: median %.2f ms, 90th percentile %.2f ms, "
        "max %.2f ms over %zu commits (poll interval 20 ms)\n",
        delays[delays.size() / 2], delays[delays.size() * 9 / 10], delays.back(), delays.size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Decided before benchmark::Initialize(), so the writer role runs no benchmarks and its
    // standard output carries nothing but "ready" and the commit times.
    if (argc == 3 && std::string(argv[1]) == "--echo-writer") {
        return runEchoWriter(QString::fromLocal8Bit(argv[2]));
    }
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_FetchIntoObjects", "BM_RawStepLoop", " (goal: at most 2x)");
    reporter.printRatio("BM_SaveInserts", "BM_RawInsertTransaction", " (goal: at most 2x)");
    measureRemoteSignalDelay(argv[0]);
    benchmark::Shutdown();
    return 0;
}
