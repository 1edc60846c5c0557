/*
 * Drives the move of snippets from the old db.json into the store with real files in a test
 * container. The tests lay out the old file, its backup and the store as a start could find them,
 * call migrate(), and then look at the stored ids, both files, the log and the analytics events.
 * Together they pin one rule: the old file goes only once its snippets are in the store or its
 * exact bytes are in the backup. The log store and the shared analytics are process-wide, so tests
 * that loop over cases clear what they check between passes.
 */
#include "DumpTestSupport.h"
#include "StoreFixture.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Store/JsonToCoreDataMigration.h"

#include "Platform/Analytics/RecordingAnalytics.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using quillary::JsonToCoreDataMigration;

namespace {

class JsonToCoreDataMigrationTest : public storetest::StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        platform::Analytics::setShared(analytics);
        database = open();
        migration = std::make_unique<JsonToCoreDataMigration>(*database);
        // Both names must match what the migration itself uses. The first test compares
        // databaseUrl() with `legacy`, and the success test finds the backup by its name.
        legacy = container.groupDir() + "/db.json";
        backup = container.groupDir() + "/db_migration_backup.json";
    }
    void TearDown() override
    {
        // The shared analytics outlives the test object, so the recorder is taken out again and
        // later tests do not report into it.
        platform::Analytics::setShared(nullptr);
        StoreFixture::TearDown();
    }

    // Builds one JSON object with an entry per id. The entry key differs from the id, so {"a"}
    // gives {"key-a": {...}}; storedIds() then shows that the id comes from the snippet and not
    // from its key.
    static QByteArray legacyFile(const QStringList &ids)
    {
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        for (const QString &id : ids) {
            json["key-" + id.toStdString()] = storetest::makeSnippet(id).toJson();
        }
        return QByteArray::fromStdString(json.dump());
    }

    // Objects nested `depth` levels deep, each with a member after the nested one.
    static QByteArray nestedObject(int depth)
    {
        // Depth 2 gives {"a":{"a":1,"b":2},"b":2}, which is valid JSON at every depth from 1 up.
        // The member after the nested one makes a reader come back to each level on its way out.
        return QByteArray("{\"a\":").repeated(depth) + "1"
            + QByteArray(",\"b\":2}").repeated(depth);
    }

    // Compares only the start of a message, for failures whose text goes on with details the tests
    // do not pin. It sees every entry since the log was last cleared.
    bool loggedStartingWith(const QString &prefix) const
    {
        for (const quillary::LogEntry &entry : quillary::DebugLogStore::shared().entries()) {
            if (entry.message.startsWith(prefix)) {
                return true;
            }
        }
        return false;
    }

    // A file that cannot be opened reads as empty, so comparing the result with non-empty bytes
    // also proves that the file is there.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Sorted, because the fetch asks for no order. An id stored twice is listed twice, so an exact
    // comparison also catches duplicates. Each record must have an id, as the optional is read
    // unchecked.
    QStringList storedIds()
    {
        QStringList ids;
        for (const auto &object :
             database->viewContext().fetch(quillary::DbSnippet::fetchRequest())) {
            ids.append(*quillary::DbSnippet(object).id());
        }
        ids.sort();
        return ids;
    }

    // One saved record is enough to make the store count as not empty, which turns migrate() away
    // from importing.
    void seedStore()
    {
        insert(database->viewContext(), *database, storetest::makeSnippet("present"));
        database->viewContext().save();
    }

    // Keeps the recorded order and repeats, so comparing with a list of one name also rules out a
    // second event.
    QStringList eventNames() const
    {
        QStringList names;
        for (const auto &event : analytics->events()) {
            names.append(event.name);
        }
        return names;
    }

    std::shared_ptr<platform::RecordingAnalytics> analytics
        = std::make_shared<platform::RecordingAnalytics>();
    // Declared before the migration that is built on it, so it is destroyed after it.
    std::unique_ptr<quillary::CoreDatabase> database;
    std::unique_ptr<JsonToCoreDataMigration> migration;
    QString legacy;
    QString backup;
};

} // namespace

TEST_F(JsonToCoreDataMigrationTest, WithoutAnOldFileOnlyTheSkipIsLogged)
{
    EXPECT_EQ(migration->databaseUrl(), legacy);
    migration->migrate();
    EXPECT_TRUE(logged("Migration skipped - not found old database file"));
    EXPECT_FALSE(logged("Starting migration from JSON file to Core Data"));
    // A start without an old file is neither a success nor a failure, so no event is sent.
    EXPECT_TRUE(analytics->events().empty());
    EXPECT_FALSE(QFileInfo::exists(backup));
}

TEST_F(JsonToCoreDataMigrationTest, MovesTheSnippetsIntoThePrivateCloudStore)
{
    const QByteArray bytes = legacyFile({"a", "b", "c"});
    dumptest::writeFile(legacy, bytes);
    migration->migrate();

    EXPECT_EQ(storedIds(), (QStringList {"a", "b", "c"}));
    // The ids alone would not show where the records went, so each one is traced back to its store
    // and must lie in the cloud store.
    for (const auto &object : database->viewContext().fetch(quillary::DbSnippet::fetchRequest())) {
        EXPECT_EQ(database->persistentContainer().storeOf(object->objectId())->name(),
                  database->cloudStore()->name());
    }
    EXPECT_FALSE(QFileInfo::exists(legacy));
    EXPECT_EQ(read(backup), bytes);
    EXPECT_TRUE(logged("Created database backup with name db_migration_backup.json"));
    EXPECT_TRUE(logged("Migrated 3 snippets to Core Data"));
    EXPECT_TRUE(logged("Deleted migrated database"));
    EXPECT_TRUE(logged("Migration from JSON file to Core Data finished"));
    EXPECT_EQ(eventNames(), QStringList {"CoreDataMigrationSuccess"});

    // The next start finds nothing to do.
    migration->migrate();
    // The first run deleted the old file, so the second has no source. A count of 3, not 6, shows
    // that nothing was imported twice.
    EXPECT_EQ(storedIds().size(), 3);
}

TEST_F(JsonToCoreDataMigrationTest, AnEmptyOldFileIsBackedUpAndDeleted)
{
    // An object without entries is a valid old file with nothing in it and ends as a success,
    // unlike the "[]" that the failure test below expects to be refused.
    dumptest::writeFile(legacy, "{}");
    migration->migrate();
    EXPECT_TRUE(logged("No snippets to migrate"));
    EXPECT_FALSE(QFileInfo::exists(legacy));
    EXPECT_EQ(read(backup), QByteArray("{}"));
    EXPECT_EQ(eventNames(), QStringList {"CoreDataMigrationSuccess"});
}

TEST_F(JsonToCoreDataMigrationTest, TheStoreWinsAndTheFileGoesOnlyWhenItsBackupMatches)
{
    seedStore();
    const QByteArray bytes = legacyFile({"x"});
    dumptest::writeFile(legacy, bytes);
    migration->migrate();
    EXPECT_TRUE(logged("Migration skipped - CoreData is not empty"));
    // The snippet "x" is not merged into a store that already has content. It survives only in the
    // backup, which is why the backup must equal the old bytes before the file may go.
    EXPECT_EQ(storedIds(), QStringList {"present"});
    EXPECT_FALSE(QFileInfo::exists(legacy));
    EXPECT_EQ(read(backup), bytes);
    EXPECT_EQ(eventNames(), QStringList {"CoreDataMigrationSuccess"});
}

TEST_F(JsonToCoreDataMigrationTest, AnOlderBackupIsKeptAndTheUnsavedFileToo)
{
    seedStore();
    // The existing backup holds other bytes and must not be overwritten, even though that leaves
    // "x" without a copy.
    dumptest::writeFile(backup, "older backup");
    const QByteArray bytes = legacyFile({"x"});
    dumptest::writeFile(legacy, bytes);
    migration->migrate();
    EXPECT_EQ(read(backup), QByteArray("older backup"));
    // Its snippets are neither in the store nor in a backup, so the file stays.
    EXPECT_EQ(read(legacy), bytes);
}

TEST_F(JsonToCoreDataMigrationTest, AnOlderBackupDoesNotStopAMigration)
{
    // Here the store is empty, so "x" is imported. That alone allows the old file to be deleted,
    // although the backup never receives its bytes.
    dumptest::writeFile(backup, "older backup");
    dumptest::writeFile(legacy, legacyFile({"x"}));
    migration->migrate();
    EXPECT_EQ(storedIds(), QStringList {"x"});
    EXPECT_EQ(read(backup), QByteArray("older backup"));
    EXPECT_FALSE(QFileInfo::exists(legacy));
}

TEST_F(JsonToCoreDataMigrationTest, AnUnreadableFileFailsAndStaysForTheNextStart)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"malformed", "{\"a\": {"},
        {"not an object", "[]"},
        {"a snippet without name",
         R"({"a": {"id": "a", "template": "", "lowercasedName": "a", "createdAt": 1, "lastUpdateAt": 1}})"},
        // Deep enough to overflow the stack while the value was built: every start crashed.
        {"nested 100,000 levels", nestedObject(100'000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Events and log lines pile up over the passes. Without clearing them, the second case
        // would see two failure events, and an old log line could pass for its own.
        analytics->clear();
        quillary::DebugLogStore::shared().clear();
        // A backup left by the case before would otherwise be an older backup to this one.
        QFile::remove(backup);
        dumptest::writeFile(legacy, c.bytes);
        EXPECT_ANY_THROW(migration->migrate());
        EXPECT_EQ(read(legacy), c.bytes);
        EXPECT_TRUE(storedIds().isEmpty());
        EXPECT_EQ(eventNames(), QStringList {"CoreDataMigrationFailure"});
        bool failedLine = false;
        for (const quillary::LogEntry &entry : quillary::DebugLogStore::shared().entries()) {
            failedLine = failedLine || entry.message.startsWith("Migration failed: ");
        }
        EXPECT_TRUE(failedLine);
    }
}

TEST_F(JsonToCoreDataMigrationTest, ALinkInPlaceOfTheBackupIsNoBackup)
{
    seedStore();
    // The link's target does not exist. A backup written through the link would create
    // elsewhere.json, which the check after the run would notice.
    const QString elsewhere = container.root() + "/elsewhere.json";
    ASSERT_TRUE(QFile::link(elsewhere, backup));
    const QByteArray bytes = legacyFile({"x"});
    dumptest::writeFile(legacy, bytes);
    migration->migrate();
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
    EXPECT_EQ(read(legacy), bytes);
}

TEST_F(JsonToCoreDataMigrationTest, TheShareEntryMigratesWithoutAnalytics)
{
    const QString subsystem = quillary::AppLogger::subsystem();
    quillary::AppLogger::configure(quillary::AppLogger::Variant::shareEntry, subsystem);
    // A failing run comes first and a working one second, so both the failure and the success path
    // are shown to send no analytics.
    dumptest::writeFile(legacy, "{");
    EXPECT_ANY_THROW(migration->migrate());
    dumptest::writeFile(legacy, legacyFile({"a"}));
    migration->migrate();
    // The logger's configuration is process-wide, so the app variant is put back before the
    // checks.
    quillary::AppLogger::configure(quillary::AppLogger::Variant::app, subsystem);

    EXPECT_EQ(storedIds(), QStringList {"a"});
    EXPECT_TRUE(analytics->events().empty());
    EXPECT_TRUE(analytics->errors().empty());
}

TEST_F(JsonToCoreDataMigrationTest, AFileNestedDeeperThanTheReaderAllowsIsRefusedUnparsed)
{
    // The outer object adds one level to the 512 inside, so the document is 513 deep, just one
    // past the limit.
    const QByteArray bytes = "{\"k\": " + nestedObject(512) + "}";
    dumptest::writeFile(legacy, bytes);
    EXPECT_ANY_THROW(migration->migrate());
    EXPECT_TRUE(loggedStartingWith(
        "Migration failed: Could not decode JSON: The document nests deeper than 512 levels"));
    EXPECT_EQ(read(legacy), bytes);
    EXPECT_TRUE(storedIds().isEmpty());
}

// A pipe in place of the old file or its backup hung every start, and a link to a device was
// copied without end.
TEST_F(JsonToCoreDataMigrationTest, OnlyARegularFileOfADumpsSizeIsReadOrBackedUp)
{
    const QString fifo = container.root() + "/pipe";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dumptest::writeFile(container.root() + "/huge.json", "");
    // Extends the empty file to one byte over the limit without writing any content.
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(),
                         JsonToCoreDataMigration::maximumFileSize + 1),
              0);
    // Opening a pipe without a writer blocks, /dev/zero has no end, and the last file is just too
    // large. Each must be refused before its content is read.
    for (const QString &target : {fifo, QStringLiteral("/dev/zero"), huge}) {
        SCOPED_TRACE(target.toStdString());
        quillary::DebugLogStore::shared().clear();
        // Removes the link of the pass before and not its target; QFile::link() fails when the
        // name is taken.
        QFile::remove(legacy);
        ASSERT_TRUE(QFile::link(target, legacy));
        EXPECT_ANY_THROW(migration->migrate());
        EXPECT_TRUE(loggedStartingWith("Could not create database backup: Could not read db.json"));
        EXPECT_FALSE(QFileInfo::exists(backup));
        EXPECT_TRUE(QFileInfo(legacy).isSymLink());
        EXPECT_TRUE(storedIds().isEmpty());
    }

    // A pipe as the backup is no backup: the unsaved old file stays.
    QFile::remove(legacy);
    seedStore();
    ASSERT_EQ(::mkfifo(QFile::encodeName(backup).constData(), 0600), 0);
    const QByteArray bytes = legacyFile({"x"});
    dumptest::writeFile(legacy, bytes);
    migration->migrate();
    EXPECT_TRUE(logged("Kept old database file - its snippets are in no backup"));
    EXPECT_EQ(read(legacy), bytes);
}

TEST_F(JsonToCoreDataMigrationTest, TheBackupIsReadableByTheUserOnly)
{
    // With this umask a newly created 0666 file ends up as 0644, so a plain copy would be readable
    // by others. Mode 0600 can only come from the migration itself.
    const mode_t previous = ::umask(022);
    const QByteArray bytes = legacyFile({"x"});
    dumptest::writeFile(legacy, bytes);
    // chmod ignores the umask, so the old file really is open to everyone.
    ASSERT_EQ(::chmod(QFile::encodeName(legacy).constData(), 0666), 0);
    migration->migrate();
    ::umask(previous);
    struct stat info
    { };
    // lstat does not follow links, so the check for a regular file is about the backup itself. The
    // mask 07777 also covers the set-id and sticky bits.
    ASSERT_EQ(::lstat(QFile::encodeName(backup).constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(read(backup), bytes);
}
