/*
 * Tests writing a snippet library to a JSON dump and reading it back, along with the starter
 * library that fills an empty store. The fixture opens a seeded repository, builds the service on
 * top of it and then clears what the opening recorded, so that a test sees the effects of its own
 * calls. Most tests look at several results together: the file, the stored ids, the repository's
 * changesets, the analytics events and the import notice. The common rule is that a refused import
 * leaves the library as it was, while a successful one replaces the unshared snippets and keeps
 * the shared ones.
 */
#include "DumpTestSupport.h"
#include "RepositoryFixture.h"

#include "Quillary/Foundation/DateProviderProtocol.h"
#include "Quillary/Foundation/NotificationNames.h"
#include "Quillary/Store/DatabaseDumpService.h"
#include "Quillary/Store/DatabaseImportError.h"
#include "Quillary/Store/ExportError.h"

#include "Platform/Analytics/RecordingAnalytics.h"
#include "Platform/Defaults/Container.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using quillary::DatabaseDump;
using quillary::DatabaseDumpService;
using quillary::DatabaseImportError;
using quillary::SnippetEntity;
using storetest::makeSnippet;

namespace {

// A clock that stands still, so the day in the file name and the dump's timestamp can be compared
// exactly.
class FixedDate : public quillary::DateProviderProtocol
{
public:
    QDateTime currentDate() const override { return date; }
    QDateTime date;
};

class DatabaseDumpServiceTest : public storetest::RepositoryFixture
{
protected:
    void SetUp() override
    {
        RepositoryFixture::SetUp();
        platform::Analytics::setShared(analytics);
        // Given in local time, which keeps the day at 2025_03_05 in whatever time zone the test
        // runs.
        clock.date = QDateTime(QDate(2025, 3, 5), QTime(10, 0), Qt::LocalTime);
        observer
            = center.addObserver(quillary::NotificationNames::databaseImported(),
                                 [this](const platform::Notification &) { ++importedNotices; });
    }
    void TearDown() override
    {
        // The shared analytics object is global, so it is taken out again before the next test
        // begins.
        platform::Analytics::setShared(nullptr);
        RepositoryFixture::TearDown();
    }

    // Has to come first in a test, since SetUp builds no service. Opening and seeding may leave
    // changesets and events behind, so both are cleared at the end. The service refers to the
    // database and the repository, which therefore have to exist before it.
    void openService(const std::vector<SnippetEntity> &seed = {})
    {
        openRepository(seed, hooks);
        DatabaseDumpService::Environment made;
        made.dateProvider = &clock;
        made.notificationCenter = &center;
        // Reads initialBytes at the time of the call, not when the service is built. The counter
        // tells whether the service asked for the starter library in the first place.
        made.initialDatabase = [this] {
            ++initialLoads;
            return initialBytes;
        };
        service = std::make_unique<DatabaseDumpService>(*database, *repository, made);
        changesets.clear();
        analytics->clear();
    }

    // Asks the database and not the repository, so that the two can be checked against the same
    // expectation separately. A record without an id shows up as "?", and sorting removes the
    // influence of the fetch order.
    QStringList storedIds()
    {
        QStringList ids;
        for (const auto &object :
             database->viewContext().fetch(quillary::DbSnippet::fetchRequest())) {
            ids.append(quillary::DbSnippet(object).id().value_or("?"));
        }
        ids.sort();
        return ids;
    }

    QString file(const QString &name, const QByteArray &bytes)
    {
        return dumptest::writeFile(container.root() + "/" + name, bytes);
    }

    // The version is overwritten after the dump has been made, so an otherwise valid dump can
    // carry any number, such as 9 or -1.
    static QByteArray dumpOf(const std::vector<SnippetEntity> &snippets, qint64 version = 8)
    {
        DatabaseDump dump = DatabaseDump::make(snippets);
        dump.version = version;
        return dump.toUtf8();
    }

    // Turns the outcome into a value: the kind of the error, or nullopt when the import succeeded.
    // Exceptions of other types are not caught, so they fail the test instead of passing for a
    // refused import.
    std::optional<DatabaseImportError::Kind> importFailure(const QString &path)
    {
        try {
            service->importDatabase(path);
        } catch (const DatabaseImportError &error) {
            return error.kind();
        }
        return std::nullopt;
    }

    std::vector<platform::RecordingAnalytics::Event> events() const { return analytics->events(); }
    static platform::RecordingAnalytics::Event event(const QString &name,
                                                     std::optional<QString> reason = std::nullopt)
    {
        // Without a reason the parameters stay nullopt and do not become an empty map, since whole
        // events are compared with ==.
        platform::RecordingAnalytics::Event made {name, std::nullopt};
        if (reason) {
            made.parameters = QVariantMap {{"reason", *reason}};
        }
        return made;
    }

    std::shared_ptr<platform::RecordingAnalytics> analytics
        = std::make_shared<platform::RecordingAnalytics>();
    // Stays in the hands of the test after the repository has been opened with it, so a test can
    // later mark object ids as shared or make the lookup fail.
    std::shared_ptr<storetest::FakeCloudHooks> hooks
        = std::make_shared<storetest::FakeCloudHooks>();
    FixedDate clock;
    std::unique_ptr<DatabaseDumpService> service;
    std::optional<QByteArray> initialBytes;
    int initialLoads = 0;
    int importedNotices = 0;
    platform::Cancellable observer;
};

} // namespace

TEST_F(DatabaseDumpServiceTest, ExportWritesAPrivateFileNamedByTheDay)
{
    openService({makeSnippet("a", "Alpha"), makeSnippet("b", "Beta")});
    const QString path = service->exportDatabase();
    const QString folder = *platform::Container::privateTemporaryDirectory();
    EXPECT_EQ(path, folder + "/quillary_2025_03_05.json");
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const DatabaseDump dump = DatabaseDump::fromUtf8(written.readAll());
    EXPECT_EQ(dump.version, 8);
    EXPECT_EQ(dump.timestamp, clock.date);
    EXPECT_EQ(ids(dump.snippets), (QStringList {"a", "b"}));
    EXPECT_TRUE(dump.settings.empty());
    EXPECT_EQ(events(), (std::vector {event("DatabaseExported")}));
    // Where jq is installed, an independent JSON reader confirms that the file can be parsed and
    // holds the ids in order. Without the tool this part is left out.
    if (dumptest::hasTool("jq")) {
        EXPECT_EQ(dumptest::runTool("jq", {"-r", ".snippets | map(.id) | join(\",\")", path}),
                  QByteArray("a,b\n"));
    }
}

TEST_F(DatabaseDumpServiceTest, ExportReplacesOnlyOurOwnEarlierFiles)
{
    openService({makeSnippet("a")});
    const QString folder = *platform::Container::privateTemporaryDirectory();
    // Three neighbours of the new export: an older file with the export's name pattern, which has
    // to go; a text file that shares just the prefix; and a link that has a matching name but
    // leads out of the folder. The last two have to stay, and so does the content behind the link.
    const QString older = dumptest::writeFile(folder + "/quillary_2024_12_31.json", "old");
    const QString unrelated = dumptest::writeFile(folder + "/quillary_notes.txt", "keep");
    const QString outside = file("outside.json", "outside");
    ASSERT_TRUE(QFile::link(outside, folder + "/quillary_2020_01_01.json"));

    const QString first = service->exportDatabase();
    // A second export on the same day gets the same name, so it takes the place of the first
    // instead of adding a numbered copy.
    const QString second = service->exportDatabase();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_FALSE(QFileInfo::exists(older));
    EXPECT_TRUE(QFileInfo::exists(unrelated));
    EXPECT_TRUE(QFileInfo(folder + "/quillary_2020_01_01.json").isSymLink());
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("outside"));
}

TEST_F(DatabaseDumpServiceTest, ExportNeverWritesThroughALink)
{
    openService({makeSnippet("a")});
    const QString folder = *platform::Container::privateTemporaryDirectory();
    const QString outside = file("victim.txt", "precious");
    // The link sits at the very name that the fixed date gives to today's export. Opening that
    // path for writing in the ordinary way would follow it and overwrite victim.txt, so an error
    // is expected instead.
    ASSERT_TRUE(QFile::link(outside, folder + "/quillary_2025_03_05.json"));
    try {
        service->exportDatabase();
        FAIL() << "the export wrote through a link";
    } catch (const quillary::ExportError &error) {
        EXPECT_EQ(error.kind(), quillary::ExportError::Kind::couldNotWriteToFile);
    }
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("precious"));
    EXPECT_EQ(events(), (std::vector {event("CouldNotExportDatabase", "couldNotWriteToFile")}));
}

TEST_F(DatabaseDumpServiceTest, ExportOfAnEmptyLibraryCannotBeImported)
{
    openService();
    // The export goes through even without snippets. It is the import that refuses the file, so
    // reading it back cannot replace a library with nothing.
    const QString path = service->exportDatabase();
    EXPECT_EQ(importFailure(path), DatabaseImportError::Kind::emptyDatabase);
}

TEST_F(DatabaseDumpServiceTest, ExportSnippetGivesTheDumpText)
{
    openService();
    const std::optional<QString> text = service->exportSnippet({makeSnippet("one")});
    ASSERT_TRUE(text.has_value());
    const DatabaseDump dump = DatabaseDump::fromUtf8(text->toUtf8());
    EXPECT_EQ(dump.version, 8);
    EXPECT_EQ(ids(dump.snippets), QStringList {"one"});
    EXPECT_TRUE(dump.settings.empty());
    // The text is handed back to the caller alone: no event is recorded and no file is left in the
    // temporary folder.
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(
        QDir(*platform::Container::privateTemporaryDirectory()).entryList(QDir::Files).isEmpty());
}

TEST_F(DatabaseDumpServiceTest, RefusedImportsLeaveTheStoreAsItWas)
{
    openService({makeSnippet("kept")});
    const QByteArray valid = dumpOf({makeSnippet("new")});
    const QString fifo = container.root() + "/pipe";
    // Opening a pipe for reading blocks as long as nobody writes to it. The import has to
    // recognise it without such a wait, or the test would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = file("huge.json", "");
    // Stretches the file to 2^30 bytes without writing them, which takes hardly any disk space
    // where sparse files are supported.
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), 1LL << 30), 0);
    QByteArray latin1 = valid;
    // In UTF-8 the byte E9 opens a sequence of three bytes, but the "m" after it does not continue
    // one. The text is therefore valid Latin-1 and invalid UTF-8.
    latin1.replace("Name", "N\xe9me");
    // A little-endian byte order mark, after which the loop puts a zero behind each byte. For
    // ASCII text that gives correct UTF-16.
    QByteArray utf16 = "\xFF\xFE";
    for (char c : valid) {
        utf16.append(c).append('\0');
    }
    // A dump with a setting but no snippets still counts as empty, so settings alone do not make a
    // file worth importing.
    QByteArray settingsOnly = dumpOf({});
    settingsOnly.replace("\"settings\": []", "\"settings\": [{\"id\": \"k\"}]");

    struct Case
    {
        const char *name;
        QString path;
        DatabaseImportError::Kind kind;
    };
    using Kind = DatabaseImportError::Kind;
    // What cannot be read as a UTF-8 text file gives couldNotAccessFile, and text that does not
    // form a dump gives couldNotReadJson. The version and the emptiness are judged on well-formed
    // dumps. The case with many values is about 42 MB of text, two bytes for each of 21 million
    // zeros, so it is turned down as JSON and not, like the 1 GB file, as a file.
    const Case cases[] = {
        {"missing file", container.root() + "/nothing.json", Kind::couldNotAccessFile},
        {"a folder", container.root(), Kind::couldNotAccessFile},
        {"a pipe", fifo, Kind::couldNotAccessFile},
        {"1 GB", huge, Kind::couldNotAccessFile},
        {"Latin-1 text", file("latin1.json", latin1), Kind::couldNotAccessFile},
        {"UTF-16 text", file("utf16.json", utf16), Kind::couldNotAccessFile},
        {"not JSON", file("text.json", "Hello"), Kind::couldNotReadJson},
        {"deeply nested", file("deep.json", QByteArray(200000, '[')), Kind::couldNotReadJson},
        {"21 million tiny values",
         file("many.json", "[" + QByteArray("0,").repeated(21000000) + "0]"),
         Kind::couldNotReadJson},
        {"no settings",
         file("nosettings.json", QByteArray(valid).replace(",\n  \"settings\": []", "")),
         Kind::couldNotReadJson},
        {"wrong type",
         file("type.json", QByteArray(valid).replace("\"version\": 8", "\"version\": true")),
         Kind::couldNotReadJson},
        {"version 9", file("v9.json", dumpOf({makeSnippet("new")}, 9)), Kind::incorrectVersion},
        {"no snippets", file("empty.json", settingsOnly), Kind::emptyDatabase},
    };
    // The cases share one service, so the events are cleared in each round and the stored ids are
    // compared after each one. Changesets and notices are left to add up and are checked once
    // after the loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        analytics->clear();
        EXPECT_EQ(importFailure(c.path), c.kind);
        EXPECT_EQ(
            events(),
            (std::vector {event("CouldNotImportDatabase", DatabaseImportError::toRaw(c.kind))}));
        EXPECT_EQ(storedIds(), QStringList {"kept"});
    }
    EXPECT_TRUE(changesets.empty());
    EXPECT_EQ(importedNotices, 0);
}

TEST_F(DatabaseDumpServiceTest, VersionsUpToTheCurrentOnePass)
{
    openService({makeSnippet("old")});
    // Version 8 is the one that exports carry. Lower numbers pass as well, even zero and a
    // negative one. The rounds build on each other: each import replaces the "v" left by the one
    // before.
    for (const qint64 version : {8, 1, 0, -1}) {
        SCOPED_TRACE(version);
        EXPECT_EQ(importFailure(file("dump.json", dumpOf({makeSnippet("v")}, version))),
                  std::nullopt);
        EXPECT_EQ(storedIds(), QStringList {"v"});
    }
}

TEST_F(DatabaseDumpServiceTest, ImportReplacesTheUnsharedSnippetsAndKeepsSharedOnes)
{
    // Sets up three kinds of snippet: "plain" is unshared, "withShare" lies in the own store and
    // gets a share through the hooks, and "fromOthers" lies in the shared store. Just the first
    // may be deleted by the import.
    openService({makeSnippet("plain", "Plain"), makeSnippet("withShare", "Share")});
    insert(database->viewContext(), *database, makeSnippet("fromOthers", "Others"),
           database->sharedStore()->name());
    database->viewContext().save();
    hooks->shared.insert(record("withShare")->objectId());
    // The record and the share were added past the repository, so it is given an empty set of
    // changes before the import. The changesets recorded up to here are then dropped.
    repository->handleDatabaseChanges({});
    changesets.clear();

    // The file carries both kept ids under the name "Changed", to show that the stored records win
    // over it, and "twin" twice, to show that the later of the two wins.
    const QString path
        = file("dump.json",
               dumpOf({makeSnippet("fromOthers", "Changed"), makeSnippet("twin", "T1"),
                       makeSnippet("twin", "T2"), makeSnippet("withShare", "Changed")}));
    EXPECT_EQ(importFailure(path), std::nullopt);

    EXPECT_EQ(storedIds(), (QStringList {"fromOthers", "twin", "withShare"}));
    EXPECT_EQ(record("twin")->name(), QStringLiteral("T2"));
    EXPECT_EQ(record("fromOthers")->name(), QStringLiteral("Others"));
    EXPECT_EQ(record("withShare")->name(), QStringLiteral("Share"));
    EXPECT_EQ(database->persistentContainer().storeOf(record("twin")->objectId())->name(),
              database->cloudStore()->name());
    // The deletion is published before the insert, as two separate changesets. The doubled "twin"
    // arrives as one insert, and the kept ids appear in neither list.
    ASSERT_EQ(changesets.size(), 2u);
    EXPECT_EQ(ids(changesets[0].deletions), QStringList {"plain"});
    EXPECT_EQ(ids(changesets[1].inserts), QStringList {"twin"});
    EXPECT_EQ(repository->allSnippets().size(), 3u);
    EXPECT_EQ(events(), (std::vector {event("DatabaseImported")}));
    EXPECT_EQ(importedNotices, 1);
}

TEST_F(DatabaseDumpServiceTest, AnIdTwiceInTheFileImportsTheLaterRecordAndSaysSo)
{
    openService({makeSnippet("old")});
    // The id "a" comes first and third in the file. The third record, "Second", is stored, and the
    // log counts the one that was passed over.
    EXPECT_EQ(importFailure(file("dump.json",
                                 dumpOf({makeSnippet("a", "First"), makeSnippet("b", "Other"),
                                         makeSnippet("a", "Second")}))),
              std::nullopt);
    EXPECT_EQ(storedIds(), (QStringList {"a", "b"}));
    EXPECT_EQ(record("a")->name(), QStringLiteral("Second"));
    EXPECT_TRUE(logged("Import: 1 snippets of the file have the id of a later one; only the later "
                       "ones were imported"));
}

// A member nested deeper than the reader allows is refused before any value is built, as text
// that is not JSON; a document deep enough to overflow the stack is refused the same way.
TEST_F(DatabaseDumpServiceTest, ADumpNestedTooDeeplyIsNotReadableJson)
{
    openService({makeSnippet("kept")});
    // The dump's object holds a member of depth - 1 objects, each followed by a sibling member.
    const auto deepMember = [](int depth) {
        QByteArray dump = dumpOf({makeSnippet("new")});
        // For a depth of 3 this gives {"extra": {"a":{"a":1,"b":2},"b":2}, and it takes the place
        // of the dump's opening brace. The dump's own object is the first level, hence depth - 1
        // repetitions.
        const QByteArray member = "{\"extra\": " + QByteArray("{\"a\":").repeated(depth - 1) + "1"
            + QByteArray(",\"b\":2}").repeated(depth - 1) + ",";
        return dump.replace(0, 1, member);
    };
    // 512 levels are still accepted, and the additional member does not hinder the import. The
    // deeper files are refused at 513 just as at 100,000 levels; the "new" found after them comes
    // from this first import.
    EXPECT_EQ(importFailure(file("deep512.json", deepMember(512))), std::nullopt);
    EXPECT_EQ(storedIds(), QStringList {"new"});
    for (const int depth : {513, 100'000}) {
        SCOPED_TRACE(depth);
        EXPECT_EQ(importFailure(file("deep.json", deepMember(depth))),
                  DatabaseImportError::Kind::couldNotReadJson);
        EXPECT_EQ(storedIds(), QStringList {"new"});
    }
}

TEST_F(DatabaseDumpServiceTest, ImportIsRefusedWhenSharesCannotBeTold)
{
    openService({makeSnippet("mine")});
    // If the shares cannot be looked up, a deletion could hit a shared snippet, so the import has
    // to stop before it removes anything. This failure is logged but records no event, unlike the
    // refused files above.
    hooks->failing = true;
    EXPECT_EQ(importFailure(file("dump.json", dumpOf({makeSnippet("new")}))),
              DatabaseImportError::Kind::couldNotImport);
    EXPECT_EQ(storedIds(), QStringList {"mine"});
    EXPECT_TRUE(changesets.empty());
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(logged(
        "Database could not delete unshared snippets: fetchFailed: the cloud did not answer"));
}

TEST_F(DatabaseDumpServiceTest, AFailedInsertRestoresTheLibrary)
{
    openService({makeSnippet("a"), makeSnippet("b")});
    // The store itself refuses one of the new rows, as a full disk or a damaged file would.
    sqlite3 *raw = nullptr;
    // Opens a second connection to the store file. The trigger becomes part of the database's
    // schema, so it stays in force for the service's connection after this one has been closed.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database->cloudStore()->filePath()).constData(), &raw),
              SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(raw,
                     "CREATE TRIGGER refuse BEFORE INSERT ON DbSnippet WHEN NEW.id = 'poison' "
                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END;",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(raw);

    // "x" would be accepted, but "poison" makes the insert fail when the old snippets were already
    // due for removal. The import has to be undone as a whole, so "a" and "b" are back and "x" is
    // not kept.
    EXPECT_EQ(importFailure(file("dump.json", dumpOf({makeSnippet("x"), makeSnippet("poison")}))),
              DatabaseImportError::Kind::couldNotImport);
    EXPECT_EQ(storedIds(), (QStringList {"a", "b"}));
    EXPECT_EQ(ids(repository->allSnippets()), (QStringList {"a", "b"}));
    // Leftover changes in the context would be written by the next save, and with them parts of
    // the failed import.
    EXPECT_FALSE(database->viewContext().hasChanges());
    EXPECT_TRUE(changesets.empty());
    EXPECT_EQ(importedNotices, 0);
}

TEST_F(DatabaseDumpServiceTest, AnExportImportsBackAsTheSameLibrary)
{
    SnippetEntity full = makeSnippet("full", "Full");
    full.keyword = "kw";
    full.collection = "Work";
    full.tags = QStringList {"a", "b"};
    // The last three digits are milliseconds, so a dump that cut times down to whole seconds would
    // fail the comparison below.
    full.lastUsedAt = QDateTime::fromMSecsSinceEpoch(1741170030123, Qt::UTC);
    full.syntax = quillary::HighlighterSyntax::markdown;
    full.resolveCounter = 7;
    openService({full, makeSnippet("other", "Other")});
    const QString path = service->exportDatabase();
    // Importing into the same library replaces its unshared records, so the values read below come
    // from the file and not from the rows that were exported.
    EXPECT_EQ(importFailure(path), std::nullopt);

    EXPECT_EQ(storedIds(), (QStringList {"full", "other"}));
    const SnippetEntity back = SnippetEntity::fromDbSnippet(*record("full"));
    EXPECT_EQ(back.keyword, full.keyword);
    EXPECT_EQ(back.collection, full.collection);
    EXPECT_EQ(back.tags, full.tags);
    EXPECT_EQ(back.lastUsedAt, full.lastUsedAt);
    EXPECT_EQ(back.createdAt, full.createdAt);
    EXPECT_EQ(back.syntax, full.syntax);
    EXPECT_EQ(back.resolveCounter, 7);
    EXPECT_EQ(back.templateText(), full.templateText());
}

TEST_F(DatabaseDumpServiceTest, ALargeDumpImportsCompletely)
{
    openService({makeSnippet("old")});
    std::vector<SnippetEntity> many;
    // Enough rows to run into limits that a small dump would not reach, for example on the number
    // of values bound to one SQL statement. The store and the repository both have to end up with
    // the full number.
    for (int i = 0; i < 100000; ++i) {
        many.push_back(
            makeSnippet(QStringLiteral("s%1").arg(i), QStringLiteral("Snippet %1").arg(i)));
    }
    EXPECT_EQ(importFailure(file("large.json", dumpOf(many))), std::nullopt);
    EXPECT_EQ(database->viewContext().count(quillary::DbSnippet::fetchRequest()), 100000);
    EXPECT_EQ(repository->allSnippets().size(), 100000u);
}

TEST_F(DatabaseDumpServiceTest, InitialDatabaseLoadsOnlyIntoAnEmptyLibrary)
{
    // Valid starter data is on offer, so the library's own snippet is the reason for skipping it.
    // The loader is not even asked, which keeps initialLoads at 0.
    initialBytes = dumpOf({makeSnippet("starter")});
    openService({makeSnippet("mine")});
    service->loadInitialDatabase();
    EXPECT_EQ(initialLoads, 0);
    EXPECT_EQ(storedIds(), QStringList {"mine"});
    EXPECT_TRUE(logged("Skipped loading initial database, detected snippets in database"));
    EXPECT_TRUE(events().empty());
}

TEST_F(DatabaseDumpServiceTest, InitialDatabaseFillsAnEmptyLibrary)
{
    initialBytes = dumpOf({makeSnippet("starter")});
    openService();
    service->loadInitialDatabase();
    EXPECT_EQ(storedIds(), QStringList {"starter"});
    // The starter library has an event of its own and is not reported as DatabaseImported.
    EXPECT_EQ(events(), (std::vector {event("LoadedInitialDatabase")}));
    EXPECT_TRUE(logged("Loaded initial database"));
}

TEST_F(DatabaseDumpServiceTest, AnUnreadableInitialDatabaseLoadsNothingSilently)
{
    // Valid JSON, but without the members of a dump. The call returns normally and records no
    // event, whereas a store that refuses the rows, as in the next test, does record a failure.
    initialBytes = QByteArray("{}");
    openService();
    service->loadInitialDatabase();
    EXPECT_TRUE(storedIds().isEmpty());
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(logged("Loaded initial database"));
}

TEST_F(DatabaseDumpServiceTest, AStarterLibraryTheStoreRefusesIsNotReportedAsLoaded)
{
    initialBytes = dumpOf({makeSnippet("poison")});
    openService();
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database->cloudStore()->filePath()).constData(), &raw),
              SQLITE_OK);
    // This trigger has no condition, so it refuses any new snippet. It is put in place before
    // loadInitialDatabase, whose insert is the first one into this empty library.
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TRIGGER refuse BEFORE INSERT ON DbSnippet BEGIN "
                           "SELECT RAISE(ABORT, 'disk full'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    service->loadInitialDatabase();
    EXPECT_TRUE(storedIds().isEmpty());
    EXPECT_EQ(events(), (std::vector {event("FailedToLoadInitialDatabase")}));
    EXPECT_FALSE(logged("Loaded initial database"));
}

TEST_F(DatabaseDumpServiceTest, DeletingTheUnsharedSnippetsKeepsTheSharedStore)
{
    openService({makeSnippet("plain")});
    // Being in the shared store is enough to be kept; no share is registered in the hooks for this
    // snippet.
    insert(database->viewContext(), *database, makeSnippet("fromOthers"),
           database->sharedStore()->name());
    database->viewContext().save();
    // Called directly and not as a step of an import, so one changeset with the deletion is
    // expected and no insert follows.
    service->deleteUnsharedSnippets();
    EXPECT_EQ(storedIds(), QStringList {"fromOthers"});
    ASSERT_EQ(changesets.size(), 1u);
    EXPECT_EQ(ids(changesets[0].deletions), QStringList {"plain"});
    EXPECT_TRUE(changesets[0].inserts.isEmpty());
}
