/*
 * Connects the application to its cloud account: it finds the server address, answers account and
 * share questions, and turns server notifications into Qt signals. Share and account calls check
 * their input, get the backend, ask m_faults, then submit SQL to a worker and await the answer.
 * Without a connection string there is no backend: accountStatus() answers noAccount and the other
 * calls fail with accountUnavailable. Listening is separate from these calls and lasts from
 * startListening() to stopListening().
 */
#include "Platform/Cloud/CloudContainer.h"

#include "Platform/Cloud/CloudBackend.h"
#include "Platform/Cloud/CloudListener.h"
#include "Platform/Cloud/RecordCoding.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QCoro/QCoroFuture>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

void checkToken(const QString &token)
{
    // The whole token: "$" would let a final line break of a pasted link through.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{32}")));
    if (!pattern.match(token).hasMatch()) {
        throw CloudError(CloudError::Code::invalidArguments,
                         QStringLiteral("an invitation is 32 letters and digits"));
    }
}

// Reads the first row by position, so the column order of the SELECT in fetchShareMetadata() must
// match. isOwner is not set here, because it needs the name of the current user.
ShareMetadata metadataOf(const PgResult &rows, const QString &token)
{
    ShareMetadata metadata;
    metadata.invitationToken = token;
    // The owner is column 0 and the name column 1, but RecordZoneId takes the name first.
    metadata.zoneId = RecordZoneId {rows.text(0, 1), rows.text(0, 0)};
    metadata.permission = static_cast<ShareParticipant::Permission>(rows.integer(0, 2));
    metadata.acceptance = static_cast<ShareParticipant::Acceptance>(rows.integer(0, 3));
    // Without share fields in the row, shareRecord stays empty while the rest of the metadata is
    // still filled.
    if (!rows.isNull(0, 4)) {
        Record record(Share::recordType(), RecordId {Share::recordName(), metadata.zoneId});
        record.setFields(recordcoding::decodeFields(rows.bytes(0, 4)));
        record.setChangeTag(rows.text(0, 5));
        metadata.shareRecord = std::move(record);
    }
    return metadata;
}

} // namespace

// The environment variable wins over the stored setting. A value of blanks counts as unset in both
// places: with the variable set to "  ", the setting is used, and if that is blank too the result
// is empty.
std::optional<QByteArray>
CloudContainer::configuredConnectionString(const UserDefaults *standardSettings)
{
    const QByteArray override = qgetenv("QUILLARY_CLOUD_URL");
    if (!override.trimmed().isEmpty()) {
        return override.trimmed();
    }
    if (standardSettings) {
        const std::optional<QString> setting = standardSettings->string(settingKey());
        if (setting && !setting->trimmed().isEmpty()) {
            return setting->trimmed().toUtf8();
        }
    }
    return std::nullopt;
}

CloudContainer::CloudContainer(std::optional<QByteArray> connectionString, QObject *parent)
    : QObject(parent)
    , m_connectionString(std::move(connectionString))
    , m_private(*this, DatabaseScope::privateScope)
    , m_shared(*this, DatabaseScope::sharedScope)
{
    if (m_connectionString) {
        // Creating the backend only stores the address; the first call that needs a connection
        // opens it.
        m_backend = std::make_unique<CloudBackend>(*m_connectionString);
    }
}

CloudContainer::~CloudContainer()
{
    // Done before the members are destroyed, so the listener is stopped while the container is
    // still whole.
    stopListening();
}

// The gate for calls that need a server. The error carries noAccount, so callers can treat a
// missing server like a missing account.
CloudBackend &CloudContainer::backend()
{
    if (!m_backend) {
        CloudError error(CloudError::Code::accountUnavailable,
                         QStringLiteral("no cloud server is configured"));
        error.accountStatus = AccountStatus::noAccount;
        throw error;
    }
    return *m_backend;
}

CloudDatabase &CloudContainer::database(DatabaseScope scope)
{
    return scope == DatabaseScope::sharedScope ? m_shared : m_private;
}

// Reports CloudErrors as a status instead of throwing them, unlike currentUserName(), which lets
// them through to whoever awaits it.
QCoro::Task<AccountStatus> CloudContainer::accountStatus()
{
    if (!m_backend) {
        co_return AccountStatus::noAccount;
    }
    try {
        m_faults.check(CloudFaults::Call::accountStatus, DatabaseScope::privateScope);
        const auto pending
            = m_backend->submit<int>(CloudBackend::Access::read, [](PgConnection &c) {
                  return int(c.exec("SELECT status FROM cloud.account_status()").integer(0, 0));
              });
        const int raw = co_await pending;
        // The server's number is checked against the enum: 1 gives available, 7 gives
        // couldNotDetermine.
        co_return accountStatusFromRaw(raw).value_or(AccountStatus::couldNotDetermine);
    } catch (const CloudError &error) {
        // An error that knows the account's state decides the answer, such as noAccount from a
        // refused login; other errors give couldNotDetermine.
        co_return error.accountStatus.value_or(AccountStatus::couldNotDetermine);
    }
}

QCoro::Task<QString> CloudContainer::currentUserName()
{
    CloudBackend &server = backend();
    m_faults.check(CloudFaults::Call::accountStatus, DatabaseScope::privateScope);
    const auto pending = server.submit<QString>(CloudBackend::Access::read, [](PgConnection &c) {
        return c.exec("SELECT name FROM cloud.account_status()").text(0, 0);
    });
    co_return co_await pending;
}

QCoro::Task<ShareMetadata> CloudContainer::fetchShareMetadata(QString invitationToken)
{
    // Checked before backend(), so a malformed invitation is reported as such even when no server
    // is configured. The error reaches the caller when the task is awaited.
    checkToken(invitationToken);
    CloudBackend &server = backend();
    m_faults.check(CloudFaults::Call::shares, DatabaseScope::sharedScope);
    const auto pending = server.submit<ShareMetadata>(
        CloudBackend::Access::read, [invitationToken](PgConnection &c) {
            const PgResult rows
                = c.exec("SELECT zone_owner, zone_name, permission, acceptance, share_fields, "
                         "change_tag FROM cloud.share_metadata($1)",
                         {invitationToken.toUtf8()});
            ShareMetadata metadata = metadataOf(rows, invitationToken);
            // Runs on the same connection and worker as the query above. The zone's owner is
            // compared with this login to tell an owner from an invited participant.
            const QString me = c.exec("SELECT name FROM cloud.account_status()").text(0, 0);
            metadata.isOwner = metadata.zoneId.ownerName == me;
            return metadata;
        });
    co_return co_await pending;
}

QCoro::Task<ShareMetadata> CloudContainer::acceptShare(QString invitationToken)
{
    checkToken(invitationToken);
    CloudBackend &server = backend();
    m_faults.check(CloudFaults::Call::shares, DatabaseScope::sharedScope);
    // Submitted as a write, so a connection lost midway is not followed by a second attempt,
    // unlike the read in fetchShareMetadata().
    const auto pending = server.submit<CloudBackend::Done>(
        CloudBackend::Access::write, [invitationToken](PgConnection &c) {
            c.exec("SELECT * FROM cloud.share_accept($1)", {invitationToken.toUtf8()});
            return CloudBackend::Done {};
        });
    co_await pending;
    // Read again after accepting, so the returned acceptance is the one the server now holds. This
    // is a separate call: if it fails, the acceptance before it has already been made.
    co_return co_await fetchShareMetadata(invitationToken);
}

QCoro::Task<> CloudContainer::leaveShare(RecordZoneId zone)
{
    CloudBackend &server = backend();
    m_faults.check(CloudFaults::Call::shares, DatabaseScope::sharedScope, {zone.zoneName});
    const auto pending
        = server.submit<CloudBackend::Done>(CloudBackend::Access::write, [zone](PgConnection &c) {
              // The owner goes first here, the reverse of the field order in RecordZoneId.
              c.exec("SELECT cloud.share_leave($1, $2)",
                     {zone.ownerName.toUtf8(), zone.zoneName.toUtf8()});
              return CloudBackend::Done {};
          });
    co_await pending;
}

void CloudContainer::startListening()
{
    // Does nothing without a server, and a second call keeps the listener that is already there.
    if (!m_connectionString || m_listener) {
        return;
    }
    m_listener = std::make_unique<CloudListener>(*m_connectionString);
    // Queued, so the handler runs in this object's thread whichever thread emits the signal. Both
    // connections are made before start(), so that no early signal is missed.
    connect(m_listener.get(), &CloudListener::notified, this, &CloudContainer::handleNotification,
            Qt::QueuedConnection);
    connect(
        m_listener.get(), &CloudListener::listening, this,
        [this](bool resumed) {
            // After an interruption, receivers are first told to treat everything as changed and
            // then that listening is back; a first start sends only the second signal.
            if (resumed) {
                emit everythingChanged();
            }
            emit listening(resumed);
        },
        Qt::QueuedConnection);
    m_listener->start();
}

// May be called repeatedly. The listener is stopped before it is destroyed, and startListening()
// can then make a new one.
void CloudContainer::stopListening()
{
    if (m_listener) {
        m_listener->stop();
        m_listener.reset();
    }
}

bool CloudContainer::isListening() const
{
    // True from startListening() on, even before the listener has reported that it is listening.
    return m_listener != nullptr;
}

void CloudContainer::handleNotification(const QByteArray &payload)
{
    // Parsing is told not to throw: broken JSON gives a discarded value, which is no object and is
    // dropped by the next check.
    const nlohmann::json message = nlohmann::json::parse(
        payload.constData(), payload.constData() + payload.size(), nullptr, false);
    if (!message.is_object() || !message.contains("kind") || !message["kind"].is_string()) {
        return;
    }
    const std::string kind = message["kind"].get<std::string>();
    const auto scopeOf = [&message] {
        // Scope 1 is the shared database; another number or a missing scope means the private one.
        return message.value("scope", 0) == 1 ? DatabaseScope::sharedScope
                                              : DatabaseScope::privateScope;
    };
    if (kind == "account") {
        emit accountChanged();
    } else if (kind == "database") {
        emit databaseChanged(scopeOf());
    } else if (kind == "zone") {
        // {"kind":"zone","scope":1,"zone":"Notes","owner":"u1"} emits zoneChanged for the shared
        // scope with zone Notes of u1. A kind that matches no branch emits nothing.
        const DatabaseScope scope = scopeOf();
        RecordZoneId zone {QString::fromStdString(message.value("zone", std::string())),
                           QString::fromStdString(message.value("owner", std::string()))};
        // In the private scope the owner in the message is replaced by the default name, so a
        // private zone has one identity whatever owner the server wrote.
        if (scope == DatabaseScope::privateScope) {
            zone.ownerName = RecordZoneId::defaultOwnerName();
        }
        emit zoneChanged(scope, zone);
    }
}

} // namespace platform
