/*
 * Runs the object store's calls as SQL functions on a CloudBackend. Each operation checks its
 * input, packs the parameters, passes a closure to submit() and awaits the future through
 * translatedResult(), which turns a CloudError into an ObjectStoreError. Writing and deleting need
 * the identity that signInAnonymously() leaves in the members, so a sign-in must succeed first;
 * reading needs none. Object bytes travel as hexadecimal text in both directions.
 */
#include "Platform/ObjectStore/ObjectStoreClient.h"

#include "Platform/Cloud/CloudBackend.h"
#include "Platform/Cloud/CloudError.h"
#include "Platform/Crypto/SecureRandom.h"
#include "Platform/Keychain/Keychain.h"

#include <QCoro/QCoroFuture>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

using Access = CloudBackend::Access;
using Code = ObjectStoreError::Code;

// Said once, so the error of a statement that ran out of time names the limit it hit.
const QByteArray statementTimeout = QByteArray::number(ObjectStoreClient::timeoutSeconds * 1000);

// The SQL state is looked at first because it names the precise cause; the broader error code
// decides only when no state matches.
ObjectStoreError translated(const CloudError &error)
{
    const QString state = error.sqlState();
    if (state == QLatin1String("QU000")) {
        return {Code::signInFailed, QStringLiteral("The object store refused the sign-in.")};
    }
    if (state == QLatin1String("QN000")) {
        return {Code::objectNotFound, QStringLiteral("The object store holds no such object.")};
    }
    if (state == QLatin1String("QP000")) {
        return {Code::unauthorized,
                QStringLiteral("The object belongs to another identity of the object store.")};
    }
    if (state == QLatin1String("QL000")) {
        return {Code::objectTooLarge, QStringLiteral("The object is larger than the limit.")};
    }
    if (state == QLatin1String("QI000")) {
        return {Code::invalidArgument,
                QStringLiteral("The object store does not take this path or metadata.")};
    }
    // PostgreSQL's state for a cancelled query, which is what a statement running past
    // statement_timeout ends with.
    if (state == QLatin1String("57014")) {
        return {Code::unavailable,
                QStringLiteral("The object store did not answer within %1 seconds.")
                    .arg(ObjectStoreClient::timeoutSeconds)};
    }
    switch (error.code()) {
    case CloudError::Code::badConfiguration:
        return {Code::notConfigured,
                QStringLiteral("The object store's connection setting is not usable.")};
    case CloudError::Code::accountUnavailable:
        return {Code::unavailable, QStringLiteral("The object store does not accept this login.")};
    case CloudError::Code::incompatibleVersion:
        return {Code::unavailable,
                QStringLiteral("The server holds no object store this version can use.")};
    case CloudError::Code::networkUnavailable:
    case CloudError::Code::serviceUnavailable:
        return {Code::unavailable, QStringLiteral("The object store cannot be reached.")};
    default:
        return {Code::failed, QStringLiteral("The object store failed: ") + error.message()};
    }
}

// Submits one call of the store's functions to a worker, with the statement time-out set. Not a
// coroutine: GCC 12 destroys temporaries of a co_await expression twice, so the work's closure is
// made here and only the future is awaited.
template<class T>
QFuture<T> submit(CloudBackend &backend, Access access, std::function<T(PgConnection &)> work)
{
    return backend.submit<T>(access, [work = std::move(work)](PgConnection &c) {
        // The last argument, false, makes the setting last for the session instead of one
        // transaction. PostgreSQL reads a number without a unit as milliseconds, so 10 seconds is
        // sent as "10000".
        c.exec("SELECT set_config('statement_timeout', $1, false)", {statementTimeout});
        return work(c);
    });
}

// The future's value; every error comes back as an ObjectStoreError.
template<class T>
QCoro::Task<T> translatedResult(QFuture<T> pending)
{
    // The future is taken by value, so the coroutine's frame keeps it alive while suspended.
    try {
        co_return co_await pending;
    } catch (const CloudError &error) {
        throw translated(error);
    }
}

// PostgreSQL's hex input form for bytea: the bytes 01 and ff become "\x01ff". The text is twice as
// long as the data, plus the prefix.
QByteArray byteaLiteral(const QByteArray &bytes)
{
    return QByteArrayLiteral("\\x") + bytes.toHex();
}

// The reverse of byteaLiteral(). A bare "\x" is an empty object and gives an empty array; text
// without the prefix is an error, not data.
QByteArray fromBytea(const QByteArray &text)
{
    if (!text.startsWith("\\x")) {
        throw ObjectStoreError(Code::failed,
                               QStringLiteral("The object store answered in an unknown form."));
    }
    return QByteArray::fromHex(text.mid(2));
}

void checkPath(const QString &path)
{
    // Anchored on the whole path: "$" would let a final line break through.
    static const QRegularExpression segments(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]+(/[A-Za-z0-9._-]+)*")));
    // The first pattern already refuses an empty path, a leading or trailing "/" and "//", but it
    // accepts "." and ".." as segments. This one finds those: "a/../b" is refused, while "a/..b"
    // passes because the dots are only part of a name.
    static const QRegularExpression dots(QStringLiteral("(^|/)\\.{1,2}(/|$)"));
    if (path.size() > 1024 || !segments.match(path).hasMatch() || dots.match(path).hasMatch()) {
        throw ObjectStoreError(Code::invalidArgument,
                               QStringLiteral("An object path is segments of letters, digits, "
                                              "\".\", \"_\" and \"-\" joined by \"/\"."));
    }
}

// An empty result for calls that return nothing, so that they go through submit() and
// translatedResult() like the others.
struct Done
{ };

} // namespace

// Both settings are checked before the backend is made, so a client with a malformed bucket name
// or connection string never comes into being.
ObjectStoreClient::ObjectStoreClient(Configuration configuration, KeychainProvider keychain)
    : m_configuration(std::move(configuration))
    , m_keychain(std::move(keychain))
{
    // One leading letter or digit plus 2 to 62 further characters gives the 3 to 63 of the
    // message. "ab" is too short, and ".abc" fails on its first character.
    static const QRegularExpression bucketPattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9][a-z0-9._-]{2,62}")));
    if (!bucketPattern.match(m_configuration.bucket).hasMatch()) {
        throw ObjectStoreError(Code::notConfigured,
                               QStringLiteral("A bucket name is 3 to 63 lower-case letters, "
                                              "digits, \".\", \"_\" and \"-\"."));
    }
    // This check runs outside translatedResult(), so its CloudError has to be converted here.
    try {
        checkConnectionString(m_configuration.connectionString);
    } catch (const CloudError &error) {
        throw ObjectStoreError(Code::notConfigured,
                               QStringLiteral("The object store's connection setting is not "
                                              "usable: ")
                                   + error.message());
    }
    m_backend = std::make_unique<CloudBackend>(m_configuration.connectionString);
}

ObjectStoreClient::~ObjectStoreClient() = default;

QString ObjectStoreClient::identityKey()
{
    return QStringLiteral("objectStoreIdentity");
}

std::optional<ObjectStoreClient::Identity> ObjectStoreClient::storedIdentity()
{
    const std::optional<QString> stored = m_keychain().get(identityKey());
    if (!stored) {
        return std::nullopt;
    }
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object and so fails the next test.
    const nlohmann::json json = nlohmann::json::parse(stored->toStdString(), nullptr, false);
    if (!json.is_object() || !json.contains("id") || !json.contains("secret")
        || !json["id"].is_string() || !json["secret"].is_string()) {
        // Unreadable: a new identity replaces it.
        return std::nullopt;
    }
    return Identity {QString::fromStdString(json["id"].get<std::string>()),
                     QString::fromStdString(json["secret"].get<std::string>())};
}

// Tries the stored identity first and creates one only if none is readable or the server answers
// that it does not know it. The members are set only after the server has accepted the identity
// and, for a new one, after the keychain has kept it. Any error leaves them as they were.
QCoro::Task<QString> ObjectStoreClient::signInAnonymously()
{
    if (const std::optional<Identity> stored = storedIdentity()) {
        // Names unlike those below: GCC 12 mixes up same-named locals of a coroutine's scopes.
        const QByteArray storedId = stored->id.toUtf8();
        const QByteArray storedSecret = stored->secret.toUtf8();
        // An empty answer: the server no longer knows the identity (it was set up afresh), so
        // a new one replaces it. A refused secret stays an error, so that the identity's objects
        // are not silently given up.
        const QFuture<QString> signingIn
            = submit<QString>(*m_backend, Access::read, [storedId, storedSecret](PgConnection &c) {
                  try {
                      return c.exec("SELECT objectstore.sign_in($1, $2)", {storedId, storedSecret})
                          .text(0, 0);
                  } catch (const CloudError &error) {
                      // Caught on the worker, before translatedResult() sees it, because this one
                      // state is not a failure: the null string tells the coroutine to go on and
                      // create an identity. Other errors are thrown on.
                      if (error.sqlState() == QLatin1String("QU001")) {
                          return QString();
                      }
                      throw;
                  }
              });
        const QString signedIn = co_await translatedResult(signingIn);
        if (!signedIn.isEmpty()) {
            m_identity = stored;
            m_userId = signedIn;
            co_return signedIn;
        }
    }
    const std::optional<QByteArray> random = SecureRandom::bytes(32);
    if (!random) {
        throw ObjectStoreError(Code::signInFailed,
                               QStringLiteral("No secret could be drawn for the object store."));
    }
    // Hexadecimal turns the 32 bytes into 64 ASCII characters, which pass unchanged through the
    // SQL parameter and the JSON text.
    const QByteArray secret = random->toHex();
    const QFuture<QString> creating
        = submit<QString>(*m_backend, Access::write, [secret](PgConnection &c) {
              return c.exec("SELECT objectstore.create_identity($1)", {secret}).text(0, 0);
          });
    const QString id = co_await translatedResult(creating);
    nlohmann::json json = nlohmann::json::object();
    json["id"] = id.toStdString();
    json["secret"] = secret.toStdString();
    // Stored before the members are set: an identity that could not be read back at the next start
    // would leave its objects out of reach, so this counts as a failed sign-in.
    if (!m_keychain().set(QString::fromStdString(json.dump()), identityKey())) {
        throw ObjectStoreError(
            Code::signInFailed,
            QStringLiteral("The object store's identity could not be kept in the keychain."));
    }
    m_identity = Identity {id, QString::fromLatin1(secret)};
    m_userId = id;
    co_return id;
}

// Looks only at the members and does not ask the server. The result is a copy, so a later sign-in
// does not change the identity an operation has already taken.
ObjectStoreClient::Identity ObjectStoreClient::signedInIdentity() const
{
    if (!m_identity) {
        throw ObjectStoreError(Code::signInFailed,
                               QStringLiteral("Writing to the object store needs a sign-in."));
    }
    return *m_identity;
}

// The checks run before anything is submitted, so a bad path, a missing sign-in or too much data
// costs no round trip. What they throw reaches the caller when the task is awaited.
QCoro::Task<void> ObjectStoreClient::putData(QString path, QByteArray data,
                                             std::map<QString, QString> metadata)
{
    checkPath(path);
    const Identity identity = signedInIdentity();
    // Exactly 10,485,760 bytes still pass. Testing here also avoids building the hexadecimal text,
    // twice that size, for an object that would be refused.
    if (data.size() > maximumObjectSize) {
        throw ObjectStoreError(Code::objectTooLarge,
                               QStringLiteral("The object is larger than the store's limit of "
                                              "10 MiB."));
    }
    nlohmann::json meta = nlohmann::json::object();
    for (const auto &[key, value] : metadata) {
        meta[key.toStdString()] = value.toStdString();
    }
    // The order must match $1 to $6 in the statement. The closure captures its own copy, since it
    // runs on a worker thread.
    const std::vector<std::optional<QByteArray>> params {
        identity.id.toUtf8(), identity.secret.toUtf8(), m_configuration.bucket.toUtf8(),
        path.toUtf8(),        byteaLiteral(data),       QByteArray::fromStdString(meta.dump())};
    const QFuture<Done> putting
        = submit<Done>(*m_backend, Access::write, [params](PgConnection &c) {
              c.exec("SELECT objectstore.put_object($1, $2, $3, $4, $5::bytea, $6::jsonb)", params);
              return Done {};
          });
    co_await translatedResult(putting);
}

QCoro::Task<QByteArray> ObjectStoreClient::getData(QString path, qint64 maxSize)
{
    checkPath(path);
    // The reader's limit goes to the server as decimal text and is applied there; nothing here
    // compares sizes again.
    const std::vector<std::optional<QByteArray>> params {
        m_configuration.bucket.toUtf8(), path.toUtf8(), QByteArray::number(maxSize)};
    const QFuture<QByteArray> getting = submit<QByteArray>(
        *m_backend, Access::read, [params](PgConnection &c) {
            return c.exec("SELECT objectstore.get_object($1, $2, $3::bigint)", params).bytes(0, 0);
        });
    // Still bytea text at this point. Decoding happens after the await, so an unknown form is
    // thrown directly as an ObjectStoreError.
    const QByteArray text = co_await translatedResult(getting);
    co_return fromBytea(text);
}

QCoro::Task<std::map<QString, QString>> ObjectStoreClient::metadata(QString path)
{
    checkPath(path);
    const std::vector<std::optional<QByteArray>> params {m_configuration.bucket.toUtf8(),
                                                         path.toUtf8()};
    const QFuture<QByteArray> reading
        = submit<QByteArray>(*m_backend, Access::read, [params](PgConnection &c) {
              return c.exec("SELECT objectstore.object_metadata($1, $2)", params).bytes(0, 0);
          });
    const QByteArray text = co_await translatedResult(reading);
    // Lenient on purpose of the flags: text that does not parse, or is not an object, gives an
    // empty map instead of an error.
    const nlohmann::json json = nlohmann::json::parse(text.toStdString(), nullptr, false);
    std::map<QString, QString> result;
    if (json.is_object()) {
        for (const auto &[key, value] : json.items()) {
            // Values that are not strings are left out: {"owner":"a","n":3} yields only "owner".
            if (value.is_string()) {
                result[QString::fromStdString(key)]
                    = QString::fromStdString(value.get<std::string>());
            }
        }
    }
    co_return result;
}

// Like putData(), checks the path and then the sign-in before submitting. The identity's id and
// secret go along as $1 and $2, ahead of bucket and path.
QCoro::Task<void> ObjectStoreClient::deleteData(QString path)
{
    checkPath(path);
    const Identity identity = signedInIdentity();
    const std::vector<std::optional<QByteArray>> params {
        identity.id.toUtf8(), identity.secret.toUtf8(), m_configuration.bucket.toUtf8(),
        path.toUtf8()};
    const QFuture<Done> deleting
        = submit<Done>(*m_backend, Access::write, [params](PgConnection &c) {
              c.exec("SELECT objectstore.delete_object($1, $2, $3, $4)", params);
              return Done {};
          });
    co_await translatedResult(deleting);
}

} // namespace platform
