// Importing a library dump against the least any import has to do, in the same run:
//   - DatabaseDumpService::importDatabase() of a 10,000-snippet dump into an empty library: read,
//     decode into snippet values, replace in one save, reload the library, publish;
//   - the same file parsed with nlohmann::json alone, its members bound straight into raw SQLite
//     inserts of the same columns, in one transaction, on a file with the store's settings.
// The ratio is printed after Google Benchmark's table.
#include "bench/RatioReporter.h"

#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/DatabaseDump.h"
#include "Quillary/Store/DatabaseDumpService.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetsRepository.h"

#include "Platform/Defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <memory>

namespace {

// Sets the size of the dump, the count the import is checked against and the items per iteration
// in both benchmarks, so these stay in step when it changes.
constexpr int kSnippets = 10000;

// A dump of ordinary snippets: a few lines of template with placeholders, tags, a collection.
QByteArray makeDumpFile()
{
    // Builds the dump in memory and returns its UTF-8 bytes; writing them to disk is left to
    // Files. Everything derives from the index, so the content of the snippets is the same in each
    // run.
    std::vector<quillary::SnippetEntity> snippets;
    for (int i = 0; i < kSnippets; ++i) {
        quillary::SnippetEntity snippet;
        snippet.id = QStringLiteral("6C1F7D0E-1111-4A5B-9C3D-%1").arg(i, 12, 10, QLatin1Char('0'));
        snippet.name = QStringLiteral("Snippet number %1").arg(i);
        snippet.lowercasedName = snippet.name.toLower();
        snippet.keyword = QStringLiteral("kw%1").arg(i);
        snippet.storedTemplate
            = QStringLiteral(
                  "Hello {@text|Name@},\n\nthank you for your message of {@date|Date@}. "
                  "I will reply by {@calculated-date|+3d|d MMMM yyyy@}.\n\nBest regards\n%1")
                  .arg(i);
        // Collections repeat every 20 snippets and the second tag every 50, so values are shared
        // as in a real library. Snippet 123 lands in Collection 3 with the tags mail and tag23.
        snippet.collection = QStringLiteral("Collection %1").arg(i % 20);
        snippet.tags = QStringList {QStringLiteral("mail"), QStringLiteral("tag%1").arg(i % 50)};
        snippet.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000000 + i, Qt::UTC);
        snippet.lastUpdateAt = QDateTime::fromMSecsSinceEpoch(1700000500000 + i, Qt::UTC);
        snippets.push_back(std::move(snippet));
    }
    return quillary::DatabaseDump::make(std::move(snippets)).toUtf8();
}

struct Files
{
    // The directory must be declared before dumpPath, whose initializer already asks it for its
    // path. It deletes itself and the dump when the object is destroyed.
    QTemporaryDir dir;
    QString dumpPath = dir.path() + QStringLiteral("/dump.json");

    Files()
    {
        // The QFile is local, so it is flushed and closed when the constructor ends, before anyone
        // can get the path through files().
        QFile file(dumpPath);
        file.open(QIODevice::WriteOnly);
        file.write(makeDumpFile());
    }
};

Files &files()
{
    // Made once, on the first call, and shared by both benchmarks, so they import the very same
    // bytes. Each calls it ahead of its timing loop, which keeps the making of the dump out of the
    // figures.
    static Files made;
    return made;
}

// A fresh, empty library in its own app-group folder.
struct Library
{
    // The order of these members matters, since they are destroyed from last to first: the service
    // goes before the repository and database it was given, the database before the queue it
    // points to, and the folder last, once nothing uses its files.
    QTemporaryDir group;
    quillary::ManualDispatchQueue queue;
    std::unique_ptr<quillary::CoreDatabase> database;
    std::unique_ptr<quillary::SnippetsRepository> repository;
    std::unique_ptr<quillary::DatabaseDumpService> service;

    Library()
    {
        // The variable belongs to the whole process, so each new Library redirects it to its own
        // folder. It has to be set before the database below is constructed.
        qputenv("QUILLARY_GROUP_DIR", group.path().toUtf8());
        quillary::CoreDatabase::Environment environment;
        environment.queue = &queue;
        // In-memory defaults here and for the settings repository keep the run away from the
        // user's real settings and carry nothing over from one iteration to the next.
        environment.sharedDefaults = platform::UserDefaults::inMemory();
        environment.isApplicationActive = [] { return false; };
        database = std::make_unique<quillary::CoreDatabase>(environment);
        repository = std::make_unique<quillary::SnippetsRepository>(
            *database,
            std::make_shared<quillary::SharedSettingsRepository>(
                platform::UserDefaults::inMemory()));
        service = std::make_unique<quillary::DatabaseDumpService>(*database, *repository);
    }
};

void BM_ImportDatabase(benchmark::State &state)
{
    const QString path = files().dumpPath;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs a new library, as the import is measured into an empty one.
        // Creating the folder, database and repository happens while the timer is paused.
        auto library = std::make_unique<Library>();
        state.ResumeTiming();
        library->service->importDatabase(path);
        state.PauseTiming();
        // The count is read straight after the call, without running the queue from here, so the
        // import has to have published its snippets by the time it returns. This keeps a fast but
        // incomplete import from passing as a good result.
        if (library->repository->allSnippets().size() != size_t(kSnippets)) {
            state.SkipWithError("the import lost snippets");
        }
        // Tearing down the library closes its database and deletes its folder, so it is done
        // before the timer resumes.
        library.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSnippets);
}

// The order is a contract with the bind calls below: the position in this list, counted from 1, is
// the parameter index. cloudHash is 1 and version is 20, so inserting or moving a name means
// renumbering the binds.
const char *const kColumns[] = {
    "cloudHash",
    "cloudTimestamp",
    "collection",
    "createdAt",
    "id",
    "keyword",
    "lastUpdateAt",
    "lastUsedAt",
    "lowercasedName",
    "modelVersion",
    "name",
    "quickAccessMenu",
    "resolveCounter",
    "snippetDescription",
    "syntaxDisplayName",
    "syntaxRaw",
    "tags",
    "template",
    "templatePlainText",
    "version",
};

void bindText(sqlite3_stmt *statement, int index, const nlohmann::json &value)
{
    // Anything but a string, including the shared null for an absent member, is stored as SQL
    // NULL. get_ref() reads the parsed string in place, and SQLITE_TRANSIENT makes SQLite take its
    // own copy, so the JSON value need not outlive the call.
    if (value.is_string()) {
        const std::string &text = value.get_ref<const std::string &>();
        sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(statement, index);
    }
}

void bindDate(sqlite3_stmt *statement, int index, const nlohmann::json &value)
{
    if (value.is_number()) {
        // The dump's number is scaled by 1000, cut to a whole number and then shifted by a fixed
        // offset: 1.5 becomes 978307200000 + 1500 = 978307201500.
        sqlite3_bind_int64(statement, index,
                           978307200000 + sqlite3_int64(value.get<double>() * 1000.0));
    } else {
        sqlite3_bind_null(statement, index);
    }
}

void BM_ParseAndRawInsert(benchmark::State &state)
{
    const QString path = files().dumpPath;
    std::string columns;
    std::string marks;
    // Builds both lists in one pass, so there is exactly one question mark per column. For the
    // first two names they are "cloudHash","cloudTimestamp" and ?,?.
    for (const char *column : kColumns) {
        if (!columns.empty()) {
            columns.push_back(',');
        }
        columns.append("\"").append(column).append("\"");
        marks += marks.empty() ? "?" : ",?";
    }
    // The columns are declared without types, so SQLite stores each value as it was bound. The key
    // _pk is not in the insert list because SQLite assigns it.
    const std::string create
        = "CREATE TABLE \"DbSnippet\" (_pk INTEGER PRIMARY KEY AUTOINCREMENT," + columns + ")";
    const std::string insert = "INSERT INTO \"DbSnippet\" (" + columns + ") VALUES (" + marks + ")";
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        sqlite3 *db = nullptr;
        sqlite3_open((dir.path() + QStringLiteral("/raw.sqlite")).toUtf8().constData(), &db);
        // These settings decide what the commit costs: with a write-ahead log and FULL, SQLite
        // syncs the log at each commit. Relaxing them would make the baseline cheaper and the
        // ratio look worse.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr,
                     nullptr);
        sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        state.ResumeTiming();

        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        const nlohmann::json json = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd());
        // One transaction around all rows means a single commit instead of 10,000, and IMMEDIATE
        // takes the write lock at the start.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr);
        // A named value that outlives the lambda, which returns a reference to it for absent keys.
        // The type checks then see a null and fall through to NULL or a default, with no copy and
        // no exception.
        const nlohmann::json null;
        for (const nlohmann::json &snippet : json["snippets"]) {
            const auto member = [&](const char *key) -> const nlohmann::json & {
                const auto found = snippet.find(key);
                return found == snippet.end() ? null : *found;
            };
            // The hash and the timestamp are made here and not read from the dump: 16 bytes of a
            // random UUID, different for each row, and the current time.
            const QByteArray hash = QUuid::createUuid().toRfc4122();
            sqlite3_bind_blob(statement, 1, hash.constData(), 16, SQLITE_TRANSIENT);
            sqlite3_bind_int64(statement, 2, QDateTime::currentMSecsSinceEpoch());
            bindText(statement, 3, member("collection"));
            bindDate(statement, 4, member("createdAt"));
            bindText(statement, 5, member("id"));
            bindText(statement, 6, member("keyword"));
            bindDate(statement, 7, member("lastUpdateAt"));
            bindDate(statement, 8, member("lastUsedAt"));
            bindText(statement, 9, member("lowercasedName"));
            sqlite3_bind_int(statement, 10, 1);
            bindText(statement, 11, member("name"));
            // The type check comes first because get<bool>() throws on a value that is not a
            // boolean. An absent or mistyped member is stored as 0.
            sqlite3_bind_int(statement, 12,
                             member("quickAccessMenu").is_boolean()
                                 && member("quickAccessMenu").get<bool>());
            sqlite3_bind_int64(
                statement, 13,
                member("resolveCounter").is_number() ? member("resolveCounter").get<qint64>() : 0);
            bindText(statement, 14, member("snippetDescription"));
            bindText(statement, 15, member("syntaxDisplayName"));
            bindText(statement, 16, member("syntax"));
            // Tags are joined with commas into one text, such as mail,tag23. Without a tags array
            // the column gets an empty string, not NULL.
            std::string tags;
            if (member("tags").is_array()) {
                for (const nlohmann::json &tag : member("tags")) {
                    if (!tags.empty()) {
                        tags.push_back(',');
                    }
                    tags.append(tag.get_ref<const std::string &>());
                }
            }
            sqlite3_bind_text(statement, 17, tags.data(), int(tags.size()), SQLITE_TRANSIENT);
            bindText(statement, 18, member("template"));
            // The same text is bound a second time, for templatePlainText, so that the row carries
            // as much data as the list of columns calls for.
            bindText(statement, 19, member("template"));
            sqlite3_bind_int64(statement, 20,
                               member("version").is_number() ? member("version").get<qint64>() : 1);
            sqlite3_step(statement);
            // Resetting makes the statement ready for the next row but keeps the old bindings. No
            // value leaks from one row to the next because each of the 20 parameters is bound
            // again.
            sqlite3_reset(statement);
        }
        // sqlite3_close() refuses to close a connection that still has an unfinalized statement,
        // so this must come first.
        sqlite3_finalize(statement);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

        // The commit above is still timed, while closing is not: closing the last connection to a
        // WAL database also moves the log into the main file.
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSnippets);
}

BENCHMARK(BM_ImportDatabase)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ParseAndRawInsert)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Looks up the times by these names, so they must match the benchmark functions registered
    // above.
    reporter.printRatio("BM_ImportDatabase", "BM_ParseAndRawInsert", " (goal: at most 3x)");
    benchmark::Shutdown();
    return 0;
}
