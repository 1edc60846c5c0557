#pragma once

#include "Platform/Persistence/SqliteStatement.h"

#include <QHash>
#include <QString>

#include <chrono>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// One SQLite connection with a cache of prepared statements. Not thread-safe: its owner serialises
// access. The case-fold function used by case-insensitive predicates is registered on it.
class SqliteConnection
{
public:
    // Throws OpenFailed.
    SqliteConnection(const QString &path, int openFlags);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    sqlite3 *handle() const { return m_db; }
    void setBusyTimeout(std::chrono::milliseconds timeout);
    // Runs SQL without parameters; throws FetchFailed with the message.
    void execute(const QString &sql);
    // A cached statement, reset and unbound, valid until the connection is closed.
    SqliteStatement cached(const QString &sql);
    // A statement the caller owns.
    SqliteStatement prepare(const QString &sql);
    QString lastError() const;
    int lastErrorCode() const;
    qint64 changes() const;
    qint64 lastInsertRowId() const;
    void clearCache();
    qsizetype cacheSize() const { return m_cache.size(); }

private:
    sqlite3_stmt *compile(const QString &sql);

    sqlite3 *m_db = nullptr;
    QHash<QString, sqlite3_stmt *> m_cache;
};

} // namespace platform
