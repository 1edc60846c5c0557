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
#include "Quillary/Store/JSONCodingError.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "Platform/Defaults/Container.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Persistence/CloudHooks.h"
#include "Platform/Persistence/ManagedObjectContext.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {

namespace {

QVariantMap reason(const QString &text)
{
    return QVariantMap {{QStringLiteral("reason"), text}};
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

// A file descriptor closed when it goes out of scope.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    { }
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_fd; }
    // Closes now and tells whether the close succeeded (a late write error shows here).
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Earlier exports in our private folder. Only regular files of our own naming are removed: a
// link or a folder of that name is left alone (and then makes the exclusive create fail).
void removeEarlierExports(const QString &directory)
{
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
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode)
            && info.st_uid == ::geteuid()) {
            ::unlink(path.constData());
        }
    }
}

// Creates the file (it must not exist yet) readable by the user only and writes the bytes. A file
// that could not be written completely is removed again.
bool writeExclusively(const QString &filePath, const QByteArray &bytes)
{
    const QByteArray path = QFile::encodeName(filePath);
    FileDescriptor file(
        ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0) {
        return false;
    }
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    bool written = true;
    while (left > 0) {
        const ssize_t count = ::write(file.get(), data, size_t(left));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            written = false;
            break;
        }
        data += count;
        left -= count;
    }
    written = file.close() && written;
    if (!written) {
        ::unlink(path.constData());
    }
    return written;
}

[[noreturn]] void failImport(DatabaseImportError::Kind kind)
{
    if (const std::optional<QString> text = DatabaseImportError::analyticsReason(kind)) {
        logEvent(AnalyticsEvent::couldNotImportDatabase, reason(*text));
    }
    throw DatabaseImportError(kind);
}

// The whole file, when it is a regular file of at most `limit` bytes. Opened without blocking,
// so a pipe or device picked by mistake cannot hang the import.
std::optional<QByteArray> readImportFile(const QString &filePath, qint64 limit)
{
    const QByteArray path = QFile::encodeName(filePath);
    FileDescriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        return std::nullopt;
    }
    struct stat info
    { };
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limit) {
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        // The file may have grown since it was measured.
        if (bytes.size() + count > limit) {
            return std::nullopt;
        }
        bytes.append(buffer, qsizetype(count));
    }
    return bytes;
}

} // namespace

DatabaseDumpService::DatabaseDumpService(CoreDatabase &coreDatabase,
                                         SnippetsRepositoryProtocol &repository)
    : DatabaseDumpService(coreDatabase, repository, Environment())
{ }

DatabaseDumpService::DatabaseDumpService(CoreDatabase &coreDatabase,
                                         SnippetsRepositoryProtocol &repository,
                                         Environment environment)
    : m_coreDatabase(coreDatabase)
    , m_repository(repository)
    , m_environment(std::move(environment))
{ }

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
    const QDateTime date = now();
    const std::optional<QString> directory = platform::Container::privateTemporaryDirectory();
    DatabaseDump dump = DatabaseDump::make(m_repository.allSnippets());
    dump.timestamp = date;
    QByteArray bytes;
    try {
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
    removeEarlierExports(*directory);
    const QString filePath
        = *directory + QLatin1Char('/') + exportFileName(date.toLocalTime().date());
    if (!writeExclusively(filePath, bytes)) {
        logEvent(AnalyticsEvent::couldNotExportDatabase,
                 reason(QStringLiteral("couldNotWriteToFile")));
        throw ExportError(ExportError::Kind::couldNotWriteToFile);
    }
    logEvent(AnalyticsEvent::databaseExported);
    return filePath;
}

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
    const std::optional<QByteArray> bytes
        = readImportFile(filePath, m_environment.maximumImportSize);
    if (!bytes) {
        failImport(DatabaseImportError::Kind::couldNotAccessFile);
    }
    std::optional<DatabaseDump> dump;
    try {
        dump = DatabaseDump::fromUtf8(*bytes);
    } catch (const JSONCodingError &) {
        // Text that is not UTF-8 could not be read as text at all; UTF-8 that does not parse is
        // simply not a dump.
        failImport(isValidUtf8(*bytes) ? DatabaseImportError::Kind::couldNotReadJson
                                       : DatabaseImportError::Kind::couldNotAccessFile);
    } catch (const DecodingError &) {
        failImport(DatabaseImportError::Kind::couldNotReadJson);
    }
    if (dump->version > DatabaseDump::currentVersion) {
        failImport(DatabaseImportError::Kind::incorrectVersion);
    }
    if (dump->snippets.empty()) {
        failImport(DatabaseImportError::Kind::emptyDatabase);
    }
    try {
        replaceUnsharedSnippets(dump->snippets);
    } catch (const std::exception &) {
        throw DatabaseImportError(DatabaseImportError::Kind::couldNotImport);
    }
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

void DatabaseDumpService::replaceUnsharedSnippets(const std::vector<SnippetEntity> &snippets)
{
    replace(&snippets);
}

void DatabaseDumpService::deleteUnsharedSnippets()
{
    replace(nullptr);
}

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
            if (sharedStore && store && store->identifier == sharedStore->identifier) {
                if (const std::optional<QString> id = record.id()) {
                    sharedIds.insert(*id);
                }
            } else {
                candidates.push_back(record);
            }
        }
        // One question for every candidate; when it cannot be answered nothing is deleted.
        std::map<platform::ObjectId, QString> shares;
        platform::CloudHooks &hooks = container.cloudHooks();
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
                if (cloudStore) {
                    context.assign(record.object(), cloudStore->name());
                }
                inserts.inserts.insert(DatabaseChange {DatabaseChangeSource::app, snippet.id, {}});
            }
        }
        context.save();
    } catch (const std::exception &error) {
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

void DatabaseDumpService::loadInitialDatabase()
{
    if (!m_repository.allSnippets().empty()) {
        AppLogger::database().info(
            QStringLiteral("Skipped loading initial database, detected snippets in database"));
        return;
    }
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
