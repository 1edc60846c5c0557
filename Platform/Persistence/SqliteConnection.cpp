/*
 * Opens a SQLite handle, compiles SQL on it and hands out SqliteStatement objects. Statements from
 * cached() stay compiled in the hash, keyed by their exact SQL text, while those from prepare()
 * are finalized by the object returned. SQLite failures while opening, executing or compiling
 * become PersistenceError.
 */
#include "Platform/Persistence/SqliteConnection.h"

#include "Platform/Persistence/CaseFold.h"
#include "Platform/Persistence/PersistenceError.h"

#include <sqlite3.h>

namespace platform {

SqliteConnection::SqliteConnection(const QString &path, int openFlags)
{
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, openFlags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually supplies a handle even when opening fails, and that handle holds the
        // detailed message. It has to be closed here, after the message is copied, because the
        // destructor does not run when a constructor throws.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                     : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw PersistenceError(PersistenceError::Code::OpenFailed,
                               QStringLiteral("%1: %2").arg(path, message));
    }
    sqlite3_extended_result_codes(m_db, 1);
    // SQL functions belong to one connection, so this must happen before a statement that uses the
    // fold function is compiled.
    CaseFold::registerFunction(m_db);
}

SqliteConnection::~SqliteConnection()
{
    // Cached statements are finalized first; a statement left open would make sqlite3_close_v2 put
    // off the real closing.
    clearCache();
    sqlite3_close_v2(m_db);
}

void SqliteConnection::setBusyTimeout(std::chrono::milliseconds timeout)
{
    sqlite3_busy_timeout(m_db, int(timeout.count()));
}

void SqliteConnection::execute(const QString &sql)
{
    char *error = nullptr;
    // The SQL may hold several statements. Those before the failing one keep their effect unless a
    // surrounding transaction is rolled back.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : lastError();
        sqlite3_free(error);
        throw PersistenceError(PersistenceError::Code::FetchFailed, message);
    }
}

sqlite3_stmt *SqliteConnection::compile(const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr)
        != SQLITE_OK) {
        throw PersistenceError(PersistenceError::Code::FetchFailed, lastError());
    }
    return statement;
}

// Two live objects for the same SQL would share one compiled statement, and destroying either
// resets the other, so finish with one before asking again. SQL that fails to compile throws
// before the insert and leaves no entry.
SqliteStatement SqliteConnection::cached(const QString &sql)
{
    auto found = m_cache.find(sql);
    if (found == m_cache.end()) {
        found = m_cache.insert(sql, compile(sql));
    }
    return SqliteStatement(m_db, *found, false);
}

SqliteStatement SqliteConnection::prepare(const QString &sql)
{
    return SqliteStatement(m_db, compile(sql), true);
}

QString SqliteConnection::lastError() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

int SqliteConnection::lastErrorCode() const
{
    return sqlite3_extended_errcode(m_db);
}

qint64 SqliteConnection::changes() const
{
    return sqlite3_changes64(m_db);
}

qint64 SqliteConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

// No object obtained from cached() may still be alive here, as its destructor would reset a
// finalized statement.
void SqliteConnection::clearCache()
{
    for (sqlite3_stmt *statement : std::as_const(m_cache)) {
        sqlite3_finalize(statement);
    }
    m_cache.clear();
}

} // namespace platform
