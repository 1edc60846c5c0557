/*
 * Runs SQL over one libpq connection, either blocking or as a coroutine that leaves the Qt event
 * loop free, and turns failures into CloudError. Both ways share one cache of prepared statements
 * and pass their final result through checked(), which throws what errorOf() makes of a failed
 * one. The asynchronous way marks the connection as abandoned, sends, and lets answer() suspend on
 * the socket until the whole answer is read; only then is the mark taken back. A connection
 * carries one statement at a time, so a second one must wait for the first to finish.
 */
#include "Platform/Cloud/PgConnection.h"

#include <libpq-fe.h>

#include <QSocketNotifier>
#include <QtEndian>

#include <array>
#include <coroutine>

#include <poll.h>

namespace platform {

namespace {

// The result may be null, when libpq could not make or send anything; the text then comes from the
// connection. All texts are copied into QStrings, so the error outlives both the result and the
// connection.
CloudError errorOf(const PGresult *result, PGconn *conn)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString sqlState = state ? QString::fromLatin1(state) : QString();
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char *detail = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL) : nullptr;
    QString message
        = primary ? QString::fromUtf8(primary) : QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    // No SQLSTATE means that the server did not report the failure itself, and class 08 is the
    // standard's class for connection exceptions; both count as a lost network.
    if (sqlState.isEmpty() || sqlState.startsWith(QLatin1String("08"))) {
        return CloudError(CloudError::Code::networkUnavailable, message, sqlState);
    }
    using Code = CloudError::Code;
    Code code = Code::internalError;
    std::optional<AccountStatus> status;
    if (sqlState.startsWith(QLatin1String("QA"))) {
        code = Code::accountUnavailable;
        // The last digit of the state carries the account status: QA002 asks
        // accountStatusFromRaw() for 2. A value it does not know becomes noAccount.
        status = accountStatusFromRaw(sqlState.right(1).toInt()).value_or(AccountStatus::noAccount);
    } else if (sqlState.startsWith(QLatin1String("QP")) || sqlState == QLatin1String("42501")) {
        code = Code::permissionFailure;
    } else if (sqlState.startsWith(QLatin1String("QC"))) {
        code = Code::serverRecordChanged;
    } else if (sqlState == QLatin1String("QN001")) {
        // The exact state has to be tested before the QN prefix below, which would match it as
        // well and report an unknown item.
        code = Code::zoneNotFound;
    } else if (sqlState.startsWith(QLatin1String("QN"))) {
        code = Code::unknownItem;
    } else if (sqlState.startsWith(QLatin1String("QT"))) {
        code = Code::changeTokenExpired;
    } else if (sqlState.startsWith(QLatin1String("QL")) || sqlState == QLatin1String("54000")) {
        code = Code::limitExceeded;
    } else if (sqlState.startsWith(QLatin1String("QI"))
               || sqlState.startsWith(QLatin1String("22"))) {
        code = Code::invalidArguments;
    } else if (sqlState.startsWith(QLatin1String("57P"))) {
        code = Code::serviceUnavailable;
    }
    CloudError error(code, message, sqlState);
    error.accountStatus = status;
    if (detail && *detail) {
        const QString text = QString::fromUtf8(detail);
        if (code == Code::serverRecordChanged || code == Code::invalidArguments
            || code == Code::permissionFailure) {
            bool ok = false;
            // For these codes the detail starts with the index of the item at fault. With a
            // changed record the rest is the server's tag: "3 abc" gives index 3 and tag abc,
            // while "3" alone gives no tag. A detail that does not start with a number leaves the
            // index unset.
            const int index = text.section(QLatin1Char(' '), 0, 0).toInt(&ok);
            if (ok) {
                error.itemIndex = index;
            }
            if (code == Code::serverRecordChanged) {
                const QString tag = text.section(QLatin1Char(' '), 1);
                error.serverChangeTag = tag.isEmpty() ? std::nullopt : std::optional(tag);
            }
        }
    }
    return error;
}

// libpq's form of the values: null for SQL null, each valid while the parameters live.
std::vector<const char *> valuesOf(const PgParams &params)
{
    std::vector<const char *> values;
    values.reserve(params.size());
    for (const auto &param : params) {
        // The pointers are borrowed from the parameters, not copied. An engaged but empty value is
        // sent as an empty string, so only a disengaged one becomes SQL null.
        values.push_back(param ? param->constData() : nullptr);
    }
    return values;
}

// Resumes the awaiting coroutine once the socket is ready as either notifier watches it.
class SocketReady
{
public:
    explicit SocketReady(QSocketNotifier &first, QSocketNotifier *second = nullptr)
        : m_notifiers {&first, second}
    { }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        for (std::size_t i = 0; i < m_notifiers.size(); ++i) {
            if (!m_notifiers[i]) {
                continue;
            }
            m_connections[i] = QObject::connect(m_notifiers[i], &QSocketNotifier::activated,
                                                m_notifiers[i], [this, waiting] {
                                                    // Both notifiers are switched off before the
                                                    // coroutine goes on. Resuming may end the life of
                                                    // this awaiter, and a notifier left enabled would
                                                    // keep firing while the socket stays ready, waking a
                                                    // coroutine that no longer waits here.
                                                    stop();
                                                    waiting.resume();
                                                });
            m_notifiers[i]->setEnabled(true);
        }
    }
    void await_resume() const noexcept { }

private:
    void stop()
    {
        for (std::size_t i = 0; i < m_notifiers.size(); ++i) {
            if (m_notifiers[i]) {
                m_notifiers[i]->setEnabled(false);
                QObject::disconnect(m_connections[i]);
            }
        }
    }

    std::array<QSocketNotifier *, 2> m_notifiers;
    std::array<QMetaObject::Connection, 2> m_connections;
};

// Both notifiers of a socket, each woken as the awaiting coroutine asks.
struct SocketNotifiers
{
    explicit SocketNotifiers(int socket)
        : reading(socket, QSocketNotifier::Read)
        , writing(socket, QSocketNotifier::Write)
    {
        // A QSocketNotifier starts out enabled, and a socket can nearly always be written to, so
        // without this the event loop would be woken again and again with nobody waiting.
        reading.setEnabled(false);
        writing.setEnabled(false);
    }
    QSocketNotifier reading;
    QSocketNotifier writing;
};

} // namespace

PgResult::PgResult(pg_result *result)
    : m_result(result)
{ }

PgResult::~PgResult()
{
    PQclear(m_result);
}

PgResult::PgResult(PgResult &&other) noexcept
    : m_result(other.m_result)
{
    // Leaves the source empty, so that the result is cleared once; PQclear() accepts null.
    other.m_result = nullptr;
}

int PgResult::rows() const
{
    return PQntuples(m_result);
}

bool PgResult::isNull(int row, int column) const
{
    return PQgetisnull(m_result, row, column) != 0;
}

// Copies the value, so it may outlive the result. SQL null looks like an empty value here;
// isNull() tells the two apart.
QByteArray PgResult::bytes(int row, int column) const
{
    return QByteArray(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

QString PgResult::text(int row, int column) const
{
    return QString::fromUtf8(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

qint64 PgResult::integer(int row, int column) const
{
    // Format 0 is text, anything else binary in network byte order: the four bytes 00 00 01 2C
    // give 300. An SQL null has length 0, which reads as 0 in text form but throws in binary form.
    if (PQfformat(m_result, column) == 0) {
        return bytes(row, column).toLongLong();
    }
    const auto *value = reinterpret_cast<const uchar *>(PQgetvalue(m_result, row, column));
    switch (PQgetlength(m_result, row, column)) {
    case 2:
        return qFromBigEndian<qint16>(value);
    case 4:
        return qFromBigEndian<qint32>(value);
    case 8:
        return qFromBigEndian<qint64>(value);
    default:
        throw CloudError(CloudError::Code::internalError,
                         QStringLiteral("the server answered an integer of an unknown size"));
    }
}

bool PgResult::boolean(int row, int column) const
{
    // The format decides the test, since in text form false is the letter f, which is not zero. An
    // SQL null reads as false in both forms.
    const char first = PQgetvalue(m_result, row, column)[0];
    return PQfformat(m_result, column) == 0 ? first == 't' : first != 0;
}

QByteArrayView PgResult::json(int row, int column) const
{
    // The binary form of jsonb is a version byte (1) and the text.
    const char *value = PQgetvalue(m_result, row, column);
    // No JSON text starts with a byte of value 1, so the check tells jsonb from plain json, which
    // has no version byte. The view points into the result and must not be used after it is gone.
    const int length = PQgetlength(m_result, row, column);
    if (PQfformat(m_result, column) == 1 && length > 0 && value[0] == 1) {
        return QByteArrayView(value + 1, length - 1);
    }
    return QByteArrayView(value, length);
}

qint64 PgResult::timestampMs(int row, int column) const
{
    // Microseconds since 2000-01-01 UTC; rounded to the millisecond, half away from zero, as the
    // server's own rounding does.
    constexpr qint64 epochOffsetUs = 946684800000000;
    const auto *value = reinterpret_cast<const uchar *>(PQgetvalue(m_result, row, column));
    if (PQfformat(m_result, column) != 1 || PQgetlength(m_result, row, column) != 8) {
        throw CloudError(CloudError::Code::internalError,
                         QStringLiteral("the server answered a time in an unknown form"));
    }
    const qint64 us = qFromBigEndian<qint64>(value) + epochOffsetUs;
    // Division truncates towards zero, so negative times are rounded by their absolute value: 1500
    // gives 2, 1499 gives 1 and -1500 gives -2. Adding 500 to -1500 directly would give -1.
    return us >= 0 ? (us + 500) / 1000 : -((-us + 500) / 1000);
}

std::optional<QString> checkConnectionString(const QByteArray &connectionString)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(connectionString.constData(), &error);
    if (!options) {
        // libpq's message quotes no value of the string, so it may be shown.
        const QString reason
            = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("unreadable");
        // The text belongs to libpq and is freed with its own function, after the copy above was
        // made and before the throw.
        PQfreemem(error);
        throw CloudError(CloudError::Code::badConfiguration,
                         QStringLiteral("the cloud server connection string is invalid: ")
                             + reason);
    }
    std::optional<QString> user;
    bool password = false;
    for (PQconninfoOption *option = options; option->keyword; ++option) {
        // Options that the string does not set have no value here; an empty one, such as an empty
        // password, is treated as not given.
        if (!option->val || !*option->val) {
            continue;
        }
        if (qstrcmp(option->keyword, "password") == 0) {
            password = true;
        } else if (qstrcmp(option->keyword, "user") == 0) {
            user = QString::fromUtf8(option->val);
        }
    }
    // Freed before the throw below, which would otherwise leak the list; the user name has already
    // been copied.
    PQconninfoFree(options);
    if (password) {
        throw CloudError(
            CloudError::Code::badConfiguration,
            QStringLiteral("the cloud server connection string holds a password; put it "
                           "into libpq's password file (passfile) instead"));
    }
    return user;
}

PgConnection::PgConnection(const QByteArray &connectionString)
{
    // Throws before any connection is tried when the string is malformed or holds a password.
    checkConnectionString(connectionString);
    // Earlier keywords are defaults that the expanded string may override.
    const char *keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char *values[] = {"10", "quillary", connectionString.constData(), nullptr};
    // The 1 asks libpq to expand dbname as a whole connection string. Later keywords win, so a
    // connect_timeout in the string replaces the 10 seconds given here. The call blocks until the
    // connection stands or has failed.
    m_conn = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(m_conn) == CONNECTION_OK) {
        // The server's notices (such as its goodbye when a session is ended) are not for the
        // user's terminal; the errors that matter come back with the calls.
        PQsetNoticeProcessor(
            m_conn, [](void *, const char *) {}, nullptr);
        return;
    }
    // Both answers are taken while the connection still exists. It is finished here because the
    // destructor does not run for an object whose constructor throws.
    const QString message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    const bool noPassword = PQconnectionNeedsPassword(m_conn);
    PQfinish(m_conn);
    m_conn = nullptr;
    // Only accounts may connect to the cloud database at all.
    if (noPassword || message.contains(QLatin1String("authentication failed"))
        || message.contains(QLatin1String("role \""))
        || message.contains(QLatin1String("permission denied"))) {
        CloudError error(CloudError::Code::accountUnavailable,
                         QStringLiteral("the cloud server does not know this login: ") + message);
        error.accountStatus = AccountStatus::noAccount;
        throw error;
    }
    // A failed connect leaves no result with an SQLSTATE, so the text has to tell the cause, and
    // the order matters: a message of the form permission denied for database "x" was already
    // caught above as an account problem, and only other complaints about a database arrive here.
    if (message.contains(QLatin1String("database \""))) {
        throw CloudError(CloudError::Code::badConfiguration, message);
    }
    if (message.contains(QLatin1String("starting up"))
        || message.contains(QLatin1String("shutting down"))) {
        // The state is filled in by hand, so that this looks to callers like the 57P errors that
        // errorOf() reports.
        throw CloudError(CloudError::Code::serviceUnavailable, message, QStringLiteral("57P03"));
    }
    throw CloudError(CloudError::Code::networkUnavailable, message);
}

PgConnection::~PgConnection()
{
    if (m_conn) {
        PQfinish(m_conn);
    }
}

bool PgConnection::isAlive()
{
    if (PQstatus(m_conn) != CONNECTION_OK) {
        return false;
    }
    // An idle connection that listens to nothing is sent something only when the server ends it
    // (the message comes before the connection closes, so libpq may not have seen the end yet).
    pollfd fd {PQsocket(m_conn), POLLIN, 0};
    // With a timeout of 0 the call only looks and does not wait. Pending input, a hangup or a
    // failed poll all count as not alive, so it is meant for the time between statements, when no
    // answer is due.
    return ::poll(&fd, 1, 0) == 0;
}

// Judges by what is already known, without looking at the socket. It also covers a statement whose
// answer was not read to its end, which libpq's status does not show.
bool PgConnection::isBroken() const
{
    return m_abandoned || PQstatus(m_conn) != CONNECTION_OK;
}

QByteArray PgConnection::statementName(const QByteArray &sql, bool &prepare) const
{
    // The statements are fixed texts and the few shapes of a query, so the cache stays small; the
    // bound only guards against a caller that builds many.
    constexpr qsizetype cacheLimit = 256;
    const QByteArray name = m_prepared.value(sql);
    prepare = name.isEmpty() && m_prepared.size() < cacheLimit;
    // Names count up with the cache: the first statement becomes q1, and with 255 entries the next
    // is q256. At 256 entries a new text gets an empty name and prepare stays false, which tells
    // the callers to send it unprepared. This function stores nothing itself.
    return prepare ? "q" + QByteArray::number(m_prepared.size() + 1) : name;
}

PgResult PgConnection::checked(PgResult result) const
{
    // A null result counts as a fatal error, and errorOf() then takes its text from the
    // connection.
    const ExecStatusType status = result.raw() ? PQresultStatus(result.raw()) : PGRES_FATAL_ERROR;
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
        return result;
    }
    throw errorOf(result.raw(), m_conn);
}

PgResult PgConnection::exec(const char *sql, const PgParams &params, bool binaryResults)
{
    const QByteArray text(sql);
    bool prepare = false;
    const QByteArray name = statementName(text, prepare);
    if (prepare) {
        checked(PgResult(PQprepare(m_conn, name.constData(), sql, 0, nullptr)));
        // Stored only after the server accepted the statement; a refused one is prepared anew next
        // time, under the same name.
        m_prepared.insert(text, name);
    }
    const std::vector<const char *> values = valuesOf(params);
    const int format = binaryResults ? 1 : 0;
    return checked(PgResult(name.isEmpty()
                                ? PQexecParams(m_conn, sql, int(values.size()), nullptr,
                                               values.data(), nullptr, nullptr, format)
                                : PQexecPrepared(m_conn, name.constData(), int(values.size()),
                                                 values.data(), nullptr, nullptr, format)));
}

// The text and parameters are taken by value because the coroutine outlives the caller's
// expression, and the pointers handed to libpq must stay valid across each suspension. A new text
// costs two round trips, one to prepare and one to run, and a cached one only the second. The
// thread needs a running Qt event loop to be woken.
QCoro::Task<PgResult> PgConnection::execAsync(QByteArray sql, PgParams params, bool binaryResults)
{
    // Until an answer is read whole, the connection is in the middle of a statement: should the
    // task be given up or the connection fail, nobody may use it again.
    const auto answered = [this] {
        PQsetnonblocking(m_conn, 0);
        m_abandoned = false;
    };
    m_abandoned = true;
    if (PQsetnonblocking(m_conn, 1) != 0) {
        throw errorOf(nullptr, m_conn);
    }
    SocketNotifiers socket(PQsocket(m_conn));
    bool prepare = false;
    const QByteArray name = statementName(sql, prepare);
    if (prepare) {
        if (!PQsendPrepare(m_conn, name.constData(), sql.constData(), 0, nullptr)) {
            throw errorOf(nullptr, m_conn);
        }
        const PgResult prepared = co_await answer(socket.reading, socket.writing);
        if (PQresultStatus(prepared.raw()) != PGRES_COMMAND_OK) {
            // The server has answered in full, if only with a refusal, so the connection may be
            // used again and only this call fails.
            answered();
            throw errorOf(prepared.raw(), m_conn);
        }
        m_prepared.insert(sql, name);
    }
    const std::vector<const char *> values = valuesOf(params);
    const int format = binaryResults ? 1 : 0;
    const int sent = name.isEmpty()
        ? PQsendQueryParams(m_conn, sql.constData(), int(values.size()), nullptr, values.data(),
                            nullptr, nullptr, format)
        : PQsendQueryPrepared(m_conn, name.constData(), int(values.size()), values.data(), nullptr,
                              nullptr, format);
    if (!sent) {
        // The mark stays set on this path, so isBroken() reports the connection as unusable from
        // now on.
        throw errorOf(nullptr, m_conn);
    }
    PgResult result = co_await answer(socket.reading, socket.writing);
    answered();
    co_return checked(std::move(result));
}

QCoro::Task<PgResult> PgConnection::answer(QSocketNotifier &reading, QSocketNotifier &writing)
{
    // What does not fit into the socket waits for the server to read. The server may answer
    // meanwhile, which is read so that it does not wait for us in turn.
    for (;;) {
        // 0 means that everything is sent, 1 that some of it still waits in libpq's buffer, and a
        // negative value that sending failed.
        const int flushed = PQflush(m_conn);
        if (flushed == 0) {
            break;
        }
        if (flushed < 0) {
            throw errorOf(nullptr, m_conn);
        }
        co_await SocketReady(writing, &reading);
        if (!PQconsumeInput(m_conn)) {
            throw errorOf(nullptr, m_conn);
        }
    }
    // A statement answers with results until a null one; the first failure is its answer.
    std::optional<PgResult> kept;
    for (;;) {
        // A failed read is not thrown at once: libpq may already hold results, such as the
        // server's reason for ending the session, and the loop below takes those first.
        const bool read = PQconsumeInput(m_conn) != 0;
        while (!PQisBusy(m_conn)) {
            PGresult *next = PQgetResult(m_conn);
            if (!next) {
                if (!kept) {
                    // The end came without any result before it, so there is nothing to return and
                    // the connection has to supply the error.
                    throw errorOf(nullptr, m_conn);
                }
                co_return std::move(*kept);
            }
            const ExecStatusType status = PQresultStatus(next);
            // Once a failure is kept, later results are read and cleared but do not replace it.
            // Among successes the last one wins. Reading on to the null result is what makes libpq
            // ready for the next statement.
            if (kept && PQresultStatus(kept->raw()) != PGRES_TUPLES_OK
                && PQresultStatus(kept->raw()) != PGRES_COMMAND_OK) {
                PQclear(next);
            } else {
                kept.emplace(next);
            }
            if (status == PGRES_FATAL_ERROR && PQstatus(m_conn) != CONNECTION_OK) {
                // The server ended the session: nothing more comes.
                co_return std::move(*kept);
            }
        }
        if (!read) {
            throw errorOf(kept ? kept->raw() : nullptr, m_conn);
        }
        // Everything has been sent by now, so only reading is watched; waiting for writability as
        // well would wake the coroutine at once, over and over.
        co_await SocketReady(reading);
    }
}

} // namespace platform
