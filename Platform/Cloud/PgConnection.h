#pragma once

#include "Platform/Cloud/CloudError.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
struct pg_conn;
struct pg_result;

namespace platform {

// A statement's values, each sent as text; none is SQL null.
using PgParams = std::vector<std::optional<QByteArray>>;

// One answer of the server: rows of values, as text or (when asked for) in the server's binary
// form, which the readers below understand for the types the cloud layer reads.
class PgResult
{
public:
    explicit PgResult(pg_result *result);
    ~PgResult();
    PgResult(PgResult &&other) noexcept;
    PgResult(const PgResult &) = delete;
    PgResult &operator=(const PgResult &) = delete;

    int rows() const;
    bool isNull(int row, int column) const;
    QByteArray bytes(int row, int column) const;
    QString text(int row, int column) const;
    // smallint, integer, bigint.
    qint64 integer(int row, int column) const;
    bool boolean(int row, int column) const;
    // The text of a json or jsonb value, valid while the result lives.
    QByteArrayView json(int row, int column) const;
    // A timestamptz as milliseconds since 1970 (binary answers only).
    qint64 timestampMs(int row, int column) const;
    pg_result *raw() const { return m_result; }

private:
    pg_result *m_result;
};

// One libpq connection, used by one thread at a time. Values always go as parameters.
class PgConnection
{
public:
    // Connects; throws CloudError (networkUnavailable, accountUnavailable, badConfiguration).
    explicit PgConnection(const QByteArray &connectionString);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // False when the server has closed the connection since its last use (a terminated backend,
    // a restart): looked at without waiting.
    bool isAlive();
    // True after a call lost the connection before an answer came: its outcome is unknown.
    bool isBroken() const;

    // Every statement is prepared once per connection and then only executed: the server parses
    // and plans it once. binaryResults asks for the binary form of the values.
    PgResult exec(const char *sql, const PgParams &params = {}, bool binaryResults = false);
    // The same, without blocking: sent from the calling thread, whose event loop reads the answer
    // as it arrives. The connection is busy until the task is done; a task given up before
    // leaves it unusable (isBroken).
    QCoro::Task<PgResult> execAsync(QByteArray sql, PgParams params, bool binaryResults = false);

    pg_conn *raw() const { return m_conn; }

private:
    // The prepared statement's name for the text, or empty when the cache is full (then the
    // text is sent with its values); prepare says whether it still has to be prepared.
    QByteArray statementName(const QByteArray &sql, bool &prepare) const;
    PgResult checked(PgResult result) const;
    QCoro::Task<PgResult> answer(QSocketNotifier &reading, QSocketNotifier &writing);

    pg_conn *m_conn = nullptr;
    QHash<QByteArray, QByteArray> m_prepared; // statement text -> name
    bool m_abandoned = false;
};

// Refuses a connection string that libpq cannot parse or that carries a password: passwords
// belong into libpq's password file. Answers the user name it names, if any.
std::optional<QString> checkConnectionString(const QByteArray &connectionString);

} // namespace platform
