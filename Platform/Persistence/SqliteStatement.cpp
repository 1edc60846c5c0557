/*
 * Wraps a compiled SQLite statement: values are bound, step() moves from row to row, and the
 * column readers turn the current row into Qt types. An owned statement is finalized on
 * destruction, a borrowed one is reset and unbound so that the connection's cache can lend it
 * again. Bind and step failures are thrown as PersistenceError. bind() and value() must agree on
 * storage forms, such as milliseconds for dates and 16 bytes for UUIDs.
 */
#include "Platform/Persistence/SqliteStatement.h"

#include "Platform/Persistence/PersistenceError.h"

#include <QDateTime>
#include <QUuid>

#include <sqlite3.h>

namespace platform {

namespace {

// A blob of another length cannot be a UUID and reads as an empty variant, just as NULL does.
QVariant uuidFromBlob(const void *bytes, int size)
{
    if (size != 16) {
        return {};
    }
    return QVariant::fromValue(
        QUuid::fromRfc4122(QByteArrayView(static_cast<const char *>(bytes), 16)));
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3 *db, sqlite3_stmt *statement, bool owned)
    : m_db(db)
    , m_statement(statement)
    , m_owned(owned)
{ }

// The reset also ends a read that was left halfway, so a borrowed statement does not hold its read
// transaction open after the caller is done.
SqliteStatement::~SqliteStatement()
{
    if (!m_statement) {
        return;
    }
    if (m_owned) {
        sqlite3_finalize(m_statement);
    } else {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(other.m_db)
    , m_statement(other.m_statement)
    , m_owned(other.m_owned)
{
    // The source's destructor now does nothing, so the statement is finalized or reset once, by
    // the new object.
    other.m_statement = nullptr;
}

// The variant's own type picks the storage class, not the attribute's type. SQLite does not treat
// the integer 1 and the text "1" as equal when no column affinity applies, so callers should
// convert values first.
void SqliteStatement::bind(int index, const QVariant &value)
{
    if (value.isNull()) {
        bindNull(index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        bindInt64(index, value.toLongLong());
        return;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        bindInt64(index, qint64(value.toULongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        check(index, sqlite3_bind_double(m_statement, index, value.toDouble()));
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the local array is gone before the
        // statement runs.
        check(index,
              sqlite3_bind_blob64(m_statement, index, bytes.constData(),
                                  sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT));
        return;
    }
    case QMetaType::QDateTime:
        // Half past one second after the start of 1970 in UTC is stored as 1500; value() reads the
        // same unit back.
        bindInt64(index, value.toDateTime().toMSecsSinceEpoch());
        return;
    case QMetaType::QUuid: {
        const QByteArray bytes = value.toUuid().toRfc4122();
        check(index,
              sqlite3_bind_blob(m_statement, index, bytes.constData(), 16, SQLITE_TRANSIENT));
        return;
    }
    default:
        bindText(index, value.toString());
        return;
    }
}

// SQLite numbers parameters from 1. With firstIndex 3, two values fill parameters 3 and 4.
void SqliteStatement::bindAll(const QVariantList &values, int firstIndex)
{
    for (int i = 0; i < values.size(); ++i) {
        bind(firstIndex + i, values.at(i));
    }
}

void SqliteStatement::check(int index, int rc) const
{
    if (rc == SQLITE_OK) {
        return;
    }
    // A parameter that did not take its value stays NULL; running the statement anyway would
    // store NULL in place of the value.
    throw PersistenceError(PersistenceError::Code::FetchFailed,
                           QStringLiteral("parameter %1 could not take its value: %2")
                               .arg(index)
                               .arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

void SqliteStatement::bindInt64(int index, qint64 value)
{
    check(index, sqlite3_bind_int64(m_statement, index, value));
}

void SqliteStatement::bindText(int index, const QString &value)
{
    // The byte count as a 64-bit value: text past 2 GB must fail, not wrap round to a shorter one.
    check(index,
          sqlite3_bind_text64(m_statement, index, reinterpret_cast<const char *>(value.utf16()),
                              sqlite3_uint64(value.size()) * 2, SQLITE_TRANSIENT, SQLITE_UTF16));
}

void SqliteStatement::bindNull(int index)
{
    check(index, sqlite3_bind_null(m_statement, index));
}

// Returns true while a row is ready to be read and false at the end. A busy database is reported
// by the same exception as other errors.
bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // The message is copied before the reset, since later calls on the connection may replace it.
    // The reset leaves the statement usable after the throw.
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_statement);
    throw PersistenceError(PersistenceError::Code::FetchFailed, message);
}

// Rows are discarded, which lets statements that happen to return some run to their end. Call
// reset() before binding values for another run: SQLite refuses to bind to a stepped statement,
// and check() would throw.
void SqliteStatement::run()
{
    while (step()) { }
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
    // A row bound after a reset must never keep a value of the row before.
    sqlite3_clear_bindings(m_statement);
}

// Ask this before reading the column in another form, because SQLite leaves the reported type
// undefined after a conversion.
bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

// NULL reads as 0 here; isNull() tells it apart from a stored 0.
qint64 SqliteStatement::int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    // The text must be fetched before its length: this call may convert the value to UTF-8, and
    // the byte count then refers to the converted form. NULL gives a null pointer and length 0,
    // hence an empty string.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
}

QVariant SqliteStatement::value(int column, AttributeType type) const
{
    const int stored = sqlite3_column_type(m_statement, column);
    // Without this test a NULL would come back as 0, false or the start of 1970, depending on the
    // type.
    if (stored == SQLITE_NULL) {
        return {};
    }
    switch (type) {
    case AttributeType::Text:
        return text(column);
    case AttributeType::Integer32:
        // Keeps the low 32 bits, then widens again so that both integer types yield a qint64
        // variant. A stored 4294967297 reads as 1.
        return QVariant::fromValue(qint64(qint32(int64(column))));
    case AttributeType::Integer64:
        return QVariant::fromValue(int64(column));
    case AttributeType::Double:
        return sqlite3_column_double(m_statement, column);
    case AttributeType::Boolean:
        return int64(column) != 0;
    case AttributeType::Date:
        return QDateTime::fromMSecsSinceEpoch(int64(column), Qt::UTC);
    case AttributeType::Uuid:
        return uuidFromBlob(sqlite3_column_blob(m_statement, column),
                            sqlite3_column_bytes(m_statement, column));
    case AttributeType::Binary: {
        // For a blob of length zero SQLite returns a null pointer, from which QByteArray makes an
        // empty array; the variant still differs from the one for NULL.
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
    }
    }
    return {};
}

} // namespace platform
