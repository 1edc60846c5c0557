#pragma once

#include "Platform/Persistence/AttributeType.h"

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// A prepared statement; owned by the connection's cache or by the caller. Values are bound and read
// by attribute type (see ValueCodec) or, for the layer's own columns, as plain integers and text.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, sqlite3_stmt *statement, bool owned);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&) = delete;
    SqliteStatement(const SqliteStatement &) = delete;

    // Binds a value stored in the layer's form (see ValueCodec::toStorage); 1-based. A value
    // SQLite does not take (past its size limit, say) throws FetchFailed.
    void bind(int index, const QVariant &storageValue);
    void bindAll(const QVariantList &storageValues, int firstIndex = 1);
    void bindInt64(int index, qint64 value);
    void bindText(int index, const QString &value);
    void bindNull(int index);

    // True while there is a row; throws FetchFailed with SQLite's message on an error.
    bool step();
    // Runs to completion; throws like step().
    void run();
    // Ready to run again, with every parameter unbound.
    void reset();

    bool isNull(int column) const;
    qint64 int64(int column) const;
    QString text(int column) const;
    // The column read as a value of the attribute type; null stays null.
    QVariant value(int column, AttributeType type) const;

private:
    void check(int index, int rc) const;

    sqlite3 *m_db;
    sqlite3_stmt *m_statement;
    bool m_owned;
};

} // namespace platform
