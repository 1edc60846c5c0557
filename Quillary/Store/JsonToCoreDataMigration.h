#pragma once

#include <QString>

#include <optional>

namespace quillary {

class CoreDatabase;

// Moves the library of older versions, the file "db.json" in the app-group container, into the
// store once. Runs at every start of both programs, right after the store opens.
//
// The old file is deleted only when nothing can be lost by it: its snippets were saved, or a
// backup "db_migration_backup.json" next to it holds the same bytes. Otherwise it stays for the
// next start.
class JsonToCoreDataMigration
{
public:
    // What the transfer of the snippets did.
    enum class Transfer {
        migrated, // the snippets were saved
        nothingToMigrate, // the file holds no snippet
        storeNotEmpty, // the store already holds snippets; they win over the file
        storeCheckFailed, // whether the store is empty could not be told; nothing was done
    };

    // Larger old files (and anything but a regular file) are not read: the limit of an import.
    static constexpr qint64 maximumFileSize = qint64(256) * 1024 * 1024;

    explicit JsonToCoreDataMigration(CoreDatabase &coreDatabase);

    // "db.json" in the user's documents folder: where the file is looked for when the app group
    // has no container.
    const QString &localPath() const { return m_localPath; }
    // The path of the old file, computed on first use and then kept.
    const QString &databaseUrl();
    QString backupPath();

    // Runs the migration; throws only the error of the transfer (the old file then stays).
    void migrate();
    // Whether migrate() logged the failure it threw, so a caller need not log it again.
    bool hasLoggedFailure() const { return m_loggedFailure; }

    // Copies the old file to the backup path unless a backup exists already; the backup is a new
    // file readable by the user only, and a link in its place is not followed. Throws
    // GenericError.
    void createBackup();
    // Throws GenericError when the file cannot be read, DecodingError or JSONCodingError when it
    // does not decode, the store's error when the save fails.
    Transfer migrateSnippets();
    // Throws GenericError.
    void deleteOldDatabase();
    // Whether the backup exists and holds exactly the bytes of the old file.
    bool hasVerifiedBackup();

private:
    bool m_loggedFailure = false;
    CoreDatabase &m_coreDatabase;
    QString m_localPath;
    std::optional<QString> m_databaseUrl;
};

} // namespace quillary
