#pragma once

#include "Quillary/Store/DatabaseDump.h"
#include "Quillary/Store/DatabaseDumpServiceProtocol.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace platform {
class NotificationCenter;
}

namespace quillary {

class CoreDatabase;
class DateProviderProtocol;
class SnippetsRepositoryProtocol;

// Export, import and the starter library over the snippets repository and the store's main
// context (see the protocol).
//
// An import replaces the unshared snippets in one save: the deletions and the inserts commit
// together or not at all. A record counts as shared when it lives in the shared store or the
// cloud layer knows a share of it; when that question cannot be answered, the import is refused
// before the store is touched, so a shared record is never deleted.
class DatabaseDumpService : public DatabaseDumpServiceProtocol
{
public:
    struct Environment
    {
        // The system clock when null; names the export file.
        const DateProviderProtocol *dateProvider = nullptr;
        // The bytes of the starter library; the data asset "initial_database" when empty.
        std::function<std::optional<QByteArray>()> initialDatabase;
        // The default notification centre when null.
        platform::NotificationCenter *notificationCenter = nullptr;
        // Larger files are refused before they are read.
        qint64 maximumImportSize = defaultMaximumImportSize;
    };

    // 256 MiB: far above a library of 100,000 snippets of ordinary size, and small enough to
    // parse in memory.
    static constexpr qint64 defaultMaximumImportSize = qint64(256) * 1024 * 1024;

    DatabaseDumpService(CoreDatabase &coreDatabase, SnippetsRepositoryProtocol &repository);
    DatabaseDumpService(CoreDatabase &coreDatabase, SnippetsRepositoryProtocol &repository,
                        Environment environment);

    QString exportDatabase() override;
    std::optional<QString> exportSnippet(const std::vector<SnippetEntity> &snippets) override;
    void importDatabase(const QString &filePath) override;
    DatabaseDump readDatabaseDump(const QString &filePath) override;
    void importDatabase(const DatabaseDump &dump) override;
    void loadInitialDatabase() override;

    // Deletes the unshared snippets and inserts the given ones whose ids no shared snippet has,
    // into the private cloud store, in one save; then reloads the library and publishes the
    // deletions and the inserts, in this order. Two given snippets with the same new id are both
    // inserted. Throws the store's error or the cloud layer's; nothing is changed then.
    void replaceUnsharedSnippets(const std::vector<SnippetEntity> &snippets);
    // Deletes the unshared snippets in one save and publishes the deletions. Throws as above.
    void deleteUnsharedSnippets();

    // "quillary_" + the date as yyyy_MM_dd (Gregorian, digits only) + ".json".
    static QString exportFileName(const QDate &date);

private:
    QDateTime now() const;
    void postDatabaseImported() const;
    // Replaces without logging; the callers log once.
    void replace(const std::vector<SnippetEntity> *snippets);

    CoreDatabase &m_coreDatabase;
    SnippetsRepositoryProtocol &m_repository;
    Environment m_environment;
};

} // namespace quillary
