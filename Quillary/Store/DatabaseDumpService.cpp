/*
 * Writes snippets out as JSON dumps, reads dump files back, and swaps the library's unshared
 * records for a dump's content. An import from a file first reads and checks the whole file, then
 * replaces the records in one save, and posts its notification last, so a bad file fails before
 * any record is touched. Replacing and plain deleting share one routine, which works on the main
 * context and therefore belongs on the main thread. Shared snippets are left as they are
 * throughout. The starter library takes a separate way, through the repository's own insert.
 */
#include "Quillary/Store/DatabaseDumpService.h"

#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/AssetCatalog.h"
#include "Quillary/Foundation/DateProviderProtocol.h"
#include "Quillary/Foundation/NotificationNames.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/DatabaseImportError.h"
#include "Quillary/Store/DecodingError.h"
#include "Quillary/Store/ExportError.h"
#include "Quillary/Store/FileReading.h"
#include "Quillary/Store/JSONCodingError.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "Platform/Defaults/Container.h"
#include "Platform/Defaults/OwnFile.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Persistence/CloudHooks.h"
#include "Platform/Persistence/ManagedObjectContext.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {

namespace {

QVariantMap reason(const QString &text)
{
    return QVariantMap {{QStringLiteral("reason"), text}};
}

// The stateless flag makes a multi-byte sequence cut off at the end count as an error; a decoder
// that keeps state would wait for the remaining bytes.
bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // The decoder call is lazy: the bytes are decoded when the result becomes a QString. Without
    // this otherwise unused variable, hasError() would have nothing to report.
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

// Earlier exports in our private folder. Only regular files of our own naming are removed: a
// link or a folder of that name is left alone (and then makes the exclusive create fail).
void removeEarlierExports(const QString &directory)
{
    // Has to match what exportFileName() produces, such as quillary_2024_05_07.json; change the
    // two together, or old exports stay behind.
    static const QRegularExpression exportName(
        QStringLiteral("^quillary_[0-9]{4}_[0-9]{2}_[0-9]{2}\\.json$"));
    const QStringList names = QDir(directory).entryList(QDir::AllEntries | QDir::Hidden
                                                        | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!exportName.match(name).hasMatch()) {
            continue;
        }
        const QByteArray path = QFile::encodeName(directory + QLatin1Char('/') + name);
        struct stat info
        { };
        // lstat looks at the entry itself and not at a link's target, so a link fails the
        // regular-file test. Files of another user are skipped as well. The result of unlink is
        // not checked, because a file that stays under the name needed next shows up when the new
        // export is created.
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode)
            && info.st_uid == ::geteuid()) {
            ::unlink(path.constData());
        }
    }
}

// One snippet per id: a file that holds an id twice (edited by hand, or two dumps joined) would
// otherwise give the library two records of one snippet. The later one wins, as it would had the
// two been imported one after the other. Returns how many were dropped.
std::size_t keepLaterOfEachId(std::vector<SnippetEntity> &snippets)
{
    // Walks from the back, so the first record met for an id is the latest one, and the reversal
    // restores the file's order. With A1, B, A2 (A1 and A2 having one id) the walk keeps A2, B,
    // the reversal gives B, A2, and 3 - 2 = 1 was dropped.
    QSet<QString> seen;
    std::vector<SnippetEntity> kept;
    kept.reserve(snippets.size());
    for (auto snippet = snippets.rbegin(); snippet != snippets.rend(); ++snippet) {
        if (!seen.contains(snippet->id)) {
            // The id is noted before the move in the next line, which may leave the source's id
            // empty.
            seen.insert(snippet->id);
            kept.push_back(std::move(*snippet));
        }
    }
    std::reverse(kept.begin(), kept.end());
    // Counted before the assignment below; moved-from elements still count in the old size.
    const std::size_t dropped = snippets.size() - kept.size();
    snippets = std::move(kept);
    return dropped;
}

// Kinds without an analytics reason are thrown without an event. As this never returns,
// readDatabaseDump() can use the dump after its catch blocks without testing it again.
[[noreturn]] void failImport(DatabaseImportError::Kind kind)
{
    if (const std::optional<QString> text = DatabaseImportError::analyticsReason(kind)) {
        logEvent(AnalyticsEvent::couldNotImportDatabase, reason(*text));
    }
    throw DatabaseImportError(kind);
}

} // namespace

DatabaseDumpService::DatabaseDumpService(CoreDatabase &coreDatabase,
                                         SnippetsRepositoryProtocol &repository)
    : DatabaseDumpService(coreDatabase, repository, Environment())
{ }

// The database is held by reference and must outlive the service.
DatabaseDumpService::DatabaseDumpService(CoreDatabase &coreDatabase,
                                         SnippetsRepositoryProtocol &repository,
                                         Environment environment)
    : m_coreDatabase(coreDatabase)
    , m_repository(repository)
    , m_environment(std::move(environment))
{ }

// Month and day are padded with zeros: 7 May 2024 gives quillary_2024_05_07.json.
QString DatabaseDumpService::exportFileName(const QDate &date)
{
    return QString::asprintf("quillary_%04d_%02d_%02d.json", date.year(), date.month(), date.day());
}

QDateTime DatabaseDumpService::now() const
{
    return m_environment.dateProvider ? m_environment.dateProvider->currentDate()
                                      : QDateTime::currentDateTimeUtc();
}

QString DatabaseDumpService::exportDatabase()
{
    // Read once, so that the timestamp in the dump and the date in the file name come from the
    // same moment.
    const QDateTime date = now();
    // Looked up here but tested only after encoding, so a dump that cannot be encoded is reported
    // as such even when the folder is missing too.
    const std::optional<QString> directory = platform::Container::privateTemporaryDirectory();
    DatabaseDump dump = DatabaseDump::make(m_repository.allSnippets());
    dump.timestamp = date;
    QByteArray bytes;
    try {
        // An encoder that throws and output that is not valid UTF-8 give callers the same error
        // kind; only the analytics reasons tell them apart.
        bytes = dump.toUtf8();
    } catch (const std::exception &) {
        logEvent(AnalyticsEvent::couldNotExportDatabase,
                 reason(QStringLiteral("couldNotExportJson2")));
        throw ExportError(ExportError::Kind::couldNotExportJson);
    }
    if (!isValidUtf8(bytes)) {
        logEvent(AnalyticsEvent::couldNotExportDatabase,
                 reason(QStringLiteral("couldNotExportJson")));
        throw ExportError(ExportError::Kind::couldNotExportJson);
    }
    if (!directory) {
        logEvent(AnalyticsEvent::couldNotExportDatabase,
                 reason(QStringLiteral("couldNotWriteToFile")));
        throw ExportError(ExportError::Kind::couldNotWriteToFile);
    }
    // A second export on the same day has the same name, and the exclusive create would fail on
    // the file of the first.
    removeEarlierExports(*directory);
    // The name uses the local day: an export at 23:30 UTC on 7 May, made two hours east of UTC, is
    // named for 8 May.
    const QString filePath
        = *directory + QLatin1Char('/') + exportFileName(date.toLocalTime().date());
    QString error;
    if (!platform::OwnFile::createExclusively(filePath, bytes, error)) {
        logEvent(AnalyticsEvent::couldNotExportDatabase,
                 reason(QStringLiteral("couldNotWriteToFile")));
        throw ExportError(ExportError::Kind::couldNotWriteToFile);
    }
    logEvent(AnalyticsEvent::databaseExported);
    return filePath;
}

// Returns the dump as text and writes no file. Failures are logged as events and give nothing,
// where exportDatabase() throws.
std::optional<QString>
DatabaseDumpService::exportSnippet(const std::vector<SnippetEntity> &snippets)
{
    DatabaseDump dump = DatabaseDump::make(snippets);
    dump.timestamp = now();
    QByteArray bytes;
    try {
        bytes = dump.toUtf8();
    } catch (const std::exception &) {
        logEvent(AnalyticsEvent::couldNotExportDatabase,
                 reason(QStringLiteral("couldNotExportSnippetJson4")));
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // Decoded here and not through isValidUtf8(), because the text itself is the result. The
    // conversion to QString has to come before hasError().
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        logEvent(AnalyticsEvent::couldNotExportDatabase,
                 reason(QStringLiteral("couldNotExportSnippetJson3")));
        return std::nullopt;
    }
    return text;
}

void DatabaseDumpService::importDatabase(const QString &filePath)
{
    importDatabase(readDatabaseDump(filePath));
}

// The checks run from access through parsing and version to content, and the first that fails
// decides the error kind.
DatabaseDump DatabaseDumpService::readDatabaseDump(const QString &filePath)
{
    const std::optional<QByteArray> bytes
        = readRegularFile(filePath, m_environment.maximumImportSize);
    if (!bytes) {
        failImport(DatabaseImportError::Kind::couldNotAccessFile);
    }
    std::optional<DatabaseDump> dump;
    try {
        // Text with too many values also raises JSONCodingError; being valid UTF-8, it ends as
        // couldNotReadJson.
        dump = DatabaseDump::fromUtf8(*bytes);
    } catch (const JSONCodingError &) {
        // Text that is not UTF-8 could not be read as text at all; UTF-8 that does not parse is
        // simply not a dump.
        failImport(isValidUtf8(*bytes) ? DatabaseImportError::Kind::couldNotReadJson
                                       : DatabaseImportError::Kind::couldNotAccessFile);
    } catch (const DecodingError &) {
        failImport(DatabaseImportError::Kind::couldNotReadJson);
    }
    // Only later formats are refused: with the current version 8, a dump of version 7 or 8 passes
    // and one of 9 does not.
    if (dump->version > DatabaseDump::currentVersion) {
        failImport(DatabaseImportError::Kind::incorrectVersion);
    }
    if (dump->snippets.empty()) {
        failImport(DatabaseImportError::Kind::emptyDatabase);
    }
    // Keeps at least one snippet of a non-empty list, so the emptiness test above still holds
    // afterwards.
    if (const std::size_t dropped = keepLaterOfEachId(dump->snippets)) {
        AppLogger::database().warning(
            QStringLiteral("Import: %1 snippets of the file have the id of a later one; only the "
                           "later ones were imported")
                .arg(dropped),
            true);
    }
    // Without the move, the dump inside the optional would be copied with all its snippets.
    return std::move(*dump);
}

// Takes the dump as given: version, emptiness and repeated ids are readDatabaseDump()'s concern.
// An empty snippet list therefore deletes the unshared snippets and inserts nothing.
void DatabaseDumpService::importDatabase(const DatabaseDump &dump)
{
    try {
        replaceUnsharedSnippets(dump.snippets);
    } catch (const std::exception &) {
        throw DatabaseImportError(DatabaseImportError::Kind::couldNotImport);
    }
    // Reached only after the save went through, so neither the event nor the notification
    // announces a failed import.
    logEvent(AnalyticsEvent::databaseImported);
    postDatabaseImported();
}

void DatabaseDumpService::postDatabaseImported() const
{
    platform::NotificationCenter &center = m_environment.notificationCenter
        ? *m_environment.notificationCenter
        : platform::NotificationCenter::defaultCenter();
    center.post(NotificationNames::databaseImported());
}

// Posts no import notification itself; importDatabase() adds that.
void DatabaseDumpService::replaceUnsharedSnippets(const std::vector<SnippetEntity> &snippets)
{
    replace(&snippets);
}

void DatabaseDumpService::deleteUnsharedSnippets()
{
    replace(nullptr);
}

// A null pointer means delete only; a pointer to an empty list still counts as a replacement. The
// first half only reads and sorts records into shared and unshared, so a failure there leaves
// nothing to undo. The second half changes the context and saves once. Example: with S shared and
// A unshared, a dump of S, A and B deletes the old A, inserts A and B, and leaves S alone.
void DatabaseDumpService::replace(const std::vector<SnippetEntity> *snippets)
{
    platform::ManagedObjectContext &context = m_coreDatabase.viewContext();
    platform::PersistentContainer &container = m_coreDatabase.persistentContainer();
    std::vector<DbSnippet> records;
    QSet<QString> sharedIds;
    DatabaseChanges deletions;
    try {
        std::vector<DbSnippet> candidates;
        const std::optional<platform::PersistentStore> &sharedStore = m_coreDatabase.sharedStore();
        for (const platform::ManagedObjectPtr &object : context.fetch(DbSnippet::fetchRequest())) {
            DbSnippet record(object);
            const std::optional<platform::PersistentStore> store
                = container.storeOf(record.objectId());
            // A record counts as shared here only if its store is known to be the shared one.
            // Those of other stores, or of no known store, go on to the share query below.
            if (sharedStore && store && store->identifier == sharedStore->identifier) {
                if (const std::optional<QString> id = record.id()) {
                    // Remembered so that the dump's copy of this snippet is not inserted beside
                    // the shared record.
                    sharedIds.insert(*id);
                }
            } else {
                candidates.push_back(record);
            }
        }
        // One question for every candidate; when it cannot be answered nothing is deleted.
        std::map<platform::ObjectId, QString> shares;
        platform::CloudHooks &hooks = container.cloudHooks();
        // Without a cloud container there are no shares to ask about; the map stays empty and
        // every candidate counts as unshared.
        if (hooks.isCloudContainer() && !candidates.empty()) {
            std::vector<platform::ObjectId> ids;
            ids.reserve(candidates.size());
            for (const DbSnippet &record : candidates) {
                ids.push_back(record.objectId());
            }
            shares = hooks.fetchShares(ids);
        }
        for (const DbSnippet &record : candidates) {
            const std::optional<QString> id = record.id();
            // A record outside the shared store can still have a share, so it is kept and its id
            // is protected in the same way.
            if (shares.count(record.objectId()) > 0) {
                if (id) {
                    sharedIds.insert(*id);
                }
            } else {
                records.push_back(record);
            }
        }
    } catch (const std::exception &error) {
        AppLogger::database().error(QStringLiteral("Database could not delete unshared snippets: ")
                                        + QString::fromUtf8(error.what()),
                                    true);
        AppLogger::record(error);
        throw;
    }

    DatabaseChanges inserts;
    try {
        for (const DbSnippet &record : records) {
            // A record without an id is deleted too, but cannot be named in the batch.
            if (const std::optional<QString> id = record.id()) {
                deletions.deletions.insert(DatabaseChange {DatabaseChangeSource::app, *id, {}});
            }
            context.deleteObject(record.object());
        }
        if (snippets) {
            const std::optional<platform::PersistentStore> &cloudStore
                = m_coreDatabase.cloudStore();
            for (const SnippetEntity &snippet : *snippets) {
                if (sharedIds.contains(snippet.id)) {
                    continue;
                }
                const DbSnippet record
                    = SnippetsRepositoryProtocol::withoutSeparators(snippet).makeDbSnippet(context);
                // Puts the new record in the cloud store explicitly; this has to happen before the
                // save, which settles where a record is stored.
                if (cloudStore) {
                    context.assign(record.object(), cloudStore->name());
                }
                inserts.inserts.insert(DatabaseChange {DatabaseChangeSource::app, snippet.id, {}});
            }
        }
        // Deletions and inserts go out in one save, so the old snippets cannot be gone from the
        // library while the new ones are missing.
        context.save();
    } catch (const std::exception &error) {
        // Otherwise the pending deletions and inserts would stay in the main context and go out
        // with its next save.
        context.rollback();
        AppLogger::database().error(QStringLiteral("Database could not replace unshared snippets: ")
                                        + QString::fromUtf8(error.what()),
                                    true);
        AppLogger::record(error);
        throw;
    }
    // Both changes are committed; subscribers learn of them in the order of an import.
    m_repository.handleDatabaseChanges(deletions);
    if (snippets) {
        m_repository.handleDatabaseChanges(inserts);
    }
}

// Fills only an empty library, so calling it again once snippets exist changes nothing. Failures
// are logged and not thrown.
void DatabaseDumpService::loadInitialDatabase()
{
    if (!m_repository.allSnippets().empty()) {
        AppLogger::database().info(
            QStringLiteral("Skipped loading initial database, detected snippets in database"));
        return;
    }
    // A source set in the environment replaces the bundled asset altogether: if it returns
    // nothing, the asset is not tried and nothing is loaded.
    const std::optional<QByteArray> bytes = m_environment.initialDatabase
        ? m_environment.initialDatabase()
        : loadDataAsset(QStringLiteral("initial_database"));
    if (!bytes) {
        return;
    }
    std::optional<DatabaseDump> dump;
    try {
        dump = DatabaseDump::fromUtf8(*bytes);
    } catch (const std::exception &error) {
        AppLogger::database().error(QStringLiteral("Initial database is not a dump: ")
                                    + QString::fromUtf8(error.what()));
        return;
    }
    try {
        m_repository.insert(dump->snippets, false);
    } catch (const std::exception &) {
        // The insert has logged its own line; a starter library that was not stored is not
        // reported as loaded.
        logEvent(AnalyticsEvent::failedToLoadInitialDatabase);
        return;
    }
    logEvent(AnalyticsEvent::loadedInitialDatabase);
    AppLogger::database().info(QStringLiteral("Loaded initial database"), true);
}

} // namespace quillary
