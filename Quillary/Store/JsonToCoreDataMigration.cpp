/*
 * Moves the snippets of the old JSON file into the Core Data store and then removes the file.
 * migrate() runs the steps in order: back up, transfer, and delete only when the snippets are in
 * the store or in an identical backup. The file's existence is the only marker of unfinished work,
 * so a run that stops early is repeated by the next call. The Transfer value returned by
 * migrateSnippets() decides what may happen to the file.
 */
#include "Quillary/Store/JsonToCoreDataMigration.h"

#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/GenericError.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/DatabaseDumpService.h"
#include "Quillary/Store/DecodingError.h"
#include "Quillary/Store/FileReading.h"
#include "Quillary/Store/JSONCoding.h"
#include "Quillary/Store/SnippetEntity.h"

#include "Platform/Defaults/Container.h"
#include "Platform/Defaults/OwnFile.h"
#include "Platform/Persistence/ManagedObjectContext.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillary {

// Keeps the two limits equal at compile time, so changing only one of them stops the build.
static_assert(JsonToCoreDataMigration::maximumFileSize
              == DatabaseDumpService::defaultMaximumImportSize);

namespace {

const QString &fileName()
{
    static const QString name = QStringLiteral("db.json");
    return name;
}

const QString &backupFileName()
{
    static const QString name = QStringLiteral("db_migration_backup.json");
    return name;
}

void logInfo(const QString &message)
{
    AppLogger::migration().info(message, true);
}

// The share entry sends no analytics of its own.
void logAppEvent(AnalyticsEvent event)
{
    if (AppLogger::variant() == AppLogger::Variant::app) {
        logEvent(event);
    }
}

// The old file and its backup are read as the import reads a dump: regular files of a dump's
// size at most, without blocking, so a pipe or device in their place cannot hang every start.
std::optional<QByteArray> readAll(const QString &path)
{
    return readRegularFile(path, JsonToCoreDataMigration::maximumFileSize);
}

} // namespace

JsonToCoreDataMigration::JsonToCoreDataMigration(CoreDatabase &coreDatabase)
    : m_coreDatabase(coreDatabase)
    , m_localPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                  + QLatin1Char('/') + fileName())
{ }

// Worked out on the first call and kept, so all steps of a run use the same path. The app group's
// directory is preferred, with the documents directory as the fallback when there is none.
const QString &JsonToCoreDataMigration::databaseUrl()
{
    if (!m_databaseUrl) {
        const std::optional<QString> group
            = platform::Container::appGroup(CoreDatabase::appGroupIdentifier());
        m_databaseUrl = group ? *group + QLatin1Char('/') + fileName() : m_localPath;
    }
    return *m_databaseUrl;
}

// The backup lies beside the old file, in whichever directory databaseUrl() chose.
QString JsonToCoreDataMigration::backupPath()
{
    return QFileInfo(databaseUrl()).absolutePath() + QLatin1Char('/') + backupFileName();
}

// Throws only when the transfer fails, and then the old file is still in place. Failures to back
// up or to delete are logged as warnings and do not stop the run.
void JsonToCoreDataMigration::migrate()
{
    if (!QFileInfo::exists(databaseUrl())) {
        logInfo(QStringLiteral("Migration skipped - not found old database file"));
        return;
    }
    logInfo(QStringLiteral("Starting migration from JSON file to Core Data"));
    try {
        createBackup();
    } catch (const std::exception &error) {
        AppLogger::migration().warning(QStringLiteral("Could not create database backup: ")
                                           + QString::fromUtf8(error.what()),
                                       true);
    }
    Transfer transfer = Transfer::storeCheckFailed;
    try {
        transfer = migrateSnippets();
    } catch (const std::exception &error) {
        AppLogger::migration().fault(
            QStringLiteral("Migration failed: ") + QString::fromUtf8(error.what()), true);
        m_loggedFailure = true;
        logAppEvent(AnalyticsEvent::coreDataMigrationFailure);
        AppLogger::record(error);
        throw;
    }
    if (transfer == Transfer::storeCheckFailed) {
        // Nothing was moved and nothing is known; the next start tries again.
        return;
    }
    // After a transfer the store holds the snippets. In the other two cases, a store that already
    // had records or a file without snippets, nothing was copied, so the file goes only if the
    // backup has the same bytes.
    if (transfer == Transfer::migrated || hasVerifiedBackup()) {
        try {
            // If this fails, the next run finds the store not empty and inserts nothing a second
            // time.
            deleteOldDatabase();
        } catch (const std::exception &error) {
            AppLogger::migration().warning(QStringLiteral("Could not delete old database: ")
                                               + QString::fromUtf8(error.what()),
                                           true);
        }
    } else {
        logInfo(QStringLiteral("Kept old database file - its snippets are in no backup"));
    }
    // Also reached when the store already had records or the file held no snippets, and whether or
    // not the file was deleted.
    logAppEvent(AnalyticsEvent::coreDataMigrationSuccess);
    logInfo(QStringLiteral("Migration from JSON file to Core Data finished"));
}

void JsonToCoreDataMigration::createBackup()
{
    const QString backup = backupPath();
    // Tested before exists(), which follows links and would report a link to a missing target as
    // absent.
    if (QFileInfo(backup).isSymLink()) {
        // Copying through a link would write somewhere else; a link is no backup either.
        throw GenericError::failed(QStringLiteral("A link is in the place of ") + backupFileName());
    }
    // An existing backup is never overwritten, so it may be older than the present file. That is
    // why hasVerifiedBackup() compares contents and does not settle for the file being there.
    if (QFileInfo::exists(backup)) {
        return;
    }
    const std::optional<QByteArray> bytes = readAll(databaseUrl());
    if (!bytes) {
        throw GenericError::failed(QStringLiteral("Could not read ") + fileName());
    }
    // The user's snippets: readable by the user only, whatever mode the old file had.
    QString error;
    if (!platform::OwnFile::createExclusively(backup, *bytes, error)) {
        throw GenericError::failed(
            QStringLiteral("Could not copy %1 to %2: %3").arg(fileName(), backupFileName(), error));
    }
    logInfo(QStringLiteral("Created database backup with name ") + backupFileName());
}

// Works in three stages: check that the store is empty, decode the whole file, then insert and
// save. Only the last stage changes the context.
JsonToCoreDataMigration::Transfer JsonToCoreDataMigration::migrateSnippets()
{
    platform::ManagedObjectContext &context = m_coreDatabase.viewContext();
    try {
        platform::FetchRequest probe = DbSnippet::fetchRequest();
        // One record is enough to show that the store is not empty.
        probe.fetchLimit = 1;
        if (!context.fetch(probe).empty()) {
            logInfo(QStringLiteral("Migration skipped - CoreData is not empty"));
            return Transfer::storeNotEmpty;
        }
    } catch (const std::exception &error) {
        logInfo(QStringLiteral("Migration skipped - could not tell whether CoreData is empty: ")
                + QString::fromUtf8(error.what()));
        // Returned, not thrown, so that migrate() leaves the file alone and reports neither
        // success nor failure.
        return Transfer::storeCheckFailed;
    }

    const std::optional<QByteArray> bytes = readAll(databaseUrl());
    if (!bytes) {
        throw GenericError::failed(QStringLiteral("Could not read ") + fileName());
    }
    const nlohmann::ordered_json json = parseJSON(*bytes);
    if (!json.is_object()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, QString(),
                            QStringLiteral("Expected an object of snippets by id"));
    }
    std::vector<SnippetEntity> snippets;
    snippets.reserve(json.size());
    for (const auto &[key, value] : json.items()) {
        // Every snippet is decoded before the first insertion, so one malformed entry throws while
        // the context is still untouched. Only the member's value is passed on, not its name.
        snippets.push_back(SnippetEntity::fromJson(value));
    }
    if (snippets.empty()) {
        logInfo(QStringLiteral("No snippets to migrate"));
        return Transfer::nothingToMigrate;
    }

    const std::optional<platform::PersistentStore> &cloudStore = m_coreDatabase.cloudStore();
    try {
        for (const SnippetEntity &snippet : snippets) {
            const DbSnippet record = snippet.makeDbSnippet(context);
            if (cloudStore) {
                // With a cloud store, each new record is assigned to it while still pending,
                // before the save writes it out.
                context.assign(record.object(), cloudStore->name());
            }
        }
        // One save covers all the records, after the loop has inserted every one.
        context.save();
    } catch (...) {
        // The view context lives on after this call; without the rollback, the records inserted so
        // far would stay pending and a later save could write them. The exception then goes on to
        // migrate().
        context.rollback();
        throw;
    }
    logInfo(QStringLiteral("Migrated %1 snippets to Core Data").arg(snippets.size()));
    return Transfer::migrated;
}

void JsonToCoreDataMigration::deleteOldDatabase()
{
    QFile file(databaseUrl());
    if (!file.remove()) {
        throw GenericError::failed(
            QStringLiteral("Could not delete %1: %2").arg(fileName(), file.errorString()));
    }
    logInfo(QStringLiteral("Deleted migrated database"));
}

// False when either file is missing, unreadable or over the size limit, so any doubt keeps the old
// file. Both are read afresh, which compares the file as it is now, not as it was when the backup
// was made.
bool JsonToCoreDataMigration::hasVerifiedBackup()
{
    const std::optional<QByteArray> original = readAll(databaseUrl());
    const std::optional<QByteArray> backup = readAll(backupPath());
    return original && backup && *original == *backup;
}

} // namespace quillary
