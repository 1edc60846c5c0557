// The cloud layer against raw libpq doing the same on the same server, in the same run:
// - a record save round trip (our save call with its change-tag check, zone counter and
//   notification) against a prepared upsert of the same fields into a plain table;
// - a 10,000-record query with two desired keys through every cursor page, decoded into records,
//   against one SELECT of the same rows with what a record of the answer holds (name, change tag,
//   modification time, the two fields).
// The server is a throwaway cluster of the tests' fixture.
#include "RatioReporter.h"

#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Cloud/WaitFor.h"
#include "tests/support/CloudServer.h"

#include <QCoreApplication>

#include <libpq-fe.h>

#include <cstdio>
#include <memory>

using namespace platform;

namespace {

constexpr int queryRecords = 10000;

struct Setup
{
    testsupport::CloudServer *server = nullptr;
    std::unique_ptr<CloudContainer> container;
    PGconn *raw = nullptr;
    qint64 zoneId = 0;
};

Setup &setup()
{
    static Setup s;
    return s;
}

void check(PGresult *result)
{
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "raw libpq: %s\n", PQresultErrorMessage(result));
        std::exit(1);
    }
}

Record item(const RecordZoneId &zone, int i)
{
    Record record(QStringLiteral("Item"),
                  RecordId {QStringLiteral("item-%1").arg(i, 5, 10, QLatin1Char('0')), zone});
    record.setValue(QStringLiteral("a"), QStringLiteral("name of item %1").arg(i));
    record.setValue(QStringLiteral("b"), qint64(i));
    record.setValue(QStringLiteral("c"), QString(200, QLatin1Char('c')));
    record.setValue(QStringLiteral("d"), QByteArray(100, 'd'));
    return record;
}

bool prepare()
{
    Setup &s = setup();
    s.server = testsupport::CloudServer::shared();
    if (!s.server) {
        std::fprintf(stderr, "%s\n", qPrintable(testsupport::CloudServer::unavailableReason()));
        return false;
    }
    s.container
        = std::make_unique<CloudContainer>(s.server->connectionString(QStringLiteral("bench")));
    CloudDatabase &db = s.container->privateCloudDatabase();
    platform::waitFor(db.saveZones({QStringLiteral("save"), QStringLiteral("query")}));
    const RecordZoneId zone {QStringLiteral("query")};
    for (int start = 0; start < queryRecords; start += 500) {
        std::vector<Record> batch;
        for (int i = start; i < start + 500; ++i) {
            batch.push_back(item(zone, i));
        }
        platform::waitFor(db.modifyRecords(batch, {}));
    }
    s.raw = PQconnectdb(s.server->superuserConnectionString().constData());
    if (PQstatus(s.raw) != CONNECTION_OK) {
        std::fprintf(stderr, "raw libpq: %s\n", PQerrorMessage(s.raw));
        return false;
    }
    PGresult *made
        = PQexec(s.raw,
                 "CREATE TABLE IF NOT EXISTS public.bench_raw (name text PRIMARY KEY, fields jsonb "
                 "NOT NULL, tag text NOT NULL)");
    check(made);
    PQclear(made);
    // Statistics as autovacuum would have them by now on a server that has been running.
    PGresult *analyzed = PQexec(s.raw, "ANALYZE cloud.records");
    check(analyzed);
    PQclear(analyzed);
    PGresult *zoneRow
        = PQexec(s.raw, "SELECT id FROM cloud.zones WHERE owner = 'bench' AND name = 'query'");
    check(zoneRow);
    s.zoneId = QByteArray(PQgetvalue(zoneRow, 0, 0)).toLongLong();
    PQclear(zoneRow);
    for (const auto &[name, sql] :
         {std::pair {
              "upsert",
              "INSERT INTO public.bench_raw (name, fields, tag) VALUES ($1, $2::jsonb, "
              "md5(random()::text)) ON CONFLICT (name) DO UPDATE SET fields = excluded.fields, "
              "tag = excluded.tag RETURNING tag"},
          // What a record of the answer holds: its name, change tag and modification time and
          // the two fields.
          std::pair {"select",
                     "SELECT name, fields -> 'a', fields -> 'b', change_tag, modified_at FROM "
                     "cloud.records WHERE zone_id = $1::bigint AND type = 'Item' ORDER BY name"}}) {
        PGresult *prepared = PQprepare(s.raw, name, sql, 0, nullptr);
        check(prepared);
        PQclear(prepared);
    }
    return true;
}

void BM_CloudSaveRoundTrip(benchmark::State &state)
{
    CloudDatabase &db = setup().container->privateCloudDatabase();
    // Kept across the runs Google Benchmark makes, so every save names the stored change tag.
    static Record record = item(RecordZoneId {QStringLiteral("save")}, 1);
    for (auto _ : state) {
        record.setValue(QStringLiteral("b"), qint64(state.iterations()));
        record = platform::waitFor(db.modifyRecords({record}, {})).saved.at(0);
    }
}
BENCHMARK(BM_CloudSaveRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

void BM_RawLibpqPreparedUpsert(benchmark::State &state)
{
    const QByteArray fields
        = "{\"a\": [\"s\", \"name of item 1\"], \"b\": [\"i\", 1], \"c\": [\"s\", \""
        + QByteArray(200, 'c') + "\"], \"d\": [\"y\", \"" + QByteArray(100, 'd').toBase64()
        + "\"]}";
    for (auto _ : state) {
        const char *values[] = {"item-00001", fields.constData()};
        PGresult *result = PQexecPrepared(setup().raw, "upsert", 2, values, nullptr, nullptr, 0);
        check(result);
        benchmark::DoNotOptimize(PQgetvalue(result, 0, 0));
        PQclear(result);
    }
}
BENCHMARK(BM_RawLibpqPreparedUpsert)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

void BM_CloudQuery10000TwoKeysAllPages(benchmark::State &state)
{
    CloudDatabase &db = setup().container->privateCloudDatabase();
    const QStringList keys {QStringLiteral("a"), QStringLiteral("b")};
    for (auto _ : state) {
        std::size_t count = 0;
        QueryResult page = platform::waitFor(db.perform(
            Query(QStringLiteral("Item")), RecordZoneId {QStringLiteral("query")}, keys));
        for (;;) {
            count += page.results.size();
            if (!page.cursor) {
                break;
            }
            page = platform::waitFor(db.perform(*page.cursor));
        }
        if (count != queryRecords) {
            state.SkipWithError("the query did not answer every record");
        }
    }
}
BENCHMARK(BM_CloudQuery10000TwoKeysAllPages)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

void BM_RawLibpqSelect10000TwoKeys(benchmark::State &state)
{
    const QByteArray zone = QByteArray::number(setup().zoneId);
    for (auto _ : state) {
        const char *values[] = {zone.constData()};
        // Binary answers, as the cloud layer asks for: the server's text of a time costs more.
        PGresult *result = PQexecPrepared(setup().raw, "select", 1, values, nullptr, nullptr, 1);
        check(result);
        std::size_t bytes = 0;
        for (int row = 0; row < PQntuples(result); ++row) {
            for (int column = 0; column < 5; ++column) {
                bytes += std::size_t(PQgetlength(result, row, column));
            }
        }
        benchmark::DoNotOptimize(bytes);
        if (PQntuples(result) != queryRecords) {
            state.SkipWithError("the select did not answer every record");
        }
        PQclear(result);
    }
}
BENCHMARK(BM_RawLibpqSelect10000TwoKeys)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!prepare()) {
        return 1;
    }
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_CloudSaveRoundTrip", "BM_RawLibpqPreparedUpsert",
                        " (goal: at most 2x)");
    reporter.printRatio("BM_CloudQuery10000TwoKeysAllPages", "BM_RawLibpqSelect10000TwoKeys",
                        " (goal: at most 2x)");
    PQfinish(setup().raw);
    setup().container.reset();
    benchmark::Shutdown();
    return 0;
}
