/*
 * Turns account answers, mirroring events and the store's last sync date into one cloud status
 * with a text for the user. Account checks, finished syncs and store changes all end in
 * updateCloudStatus, which logs the change, stores it and publishes the description. An account
 * error holds back mirroring events until a new account answer or a successful import replaces it.
 * Separately, a reachability check asks a configured web address or, without one, the cloud
 * server. Callbacks and coroutines may outlive the service, so they check that it still exists
 * before they touch it again.
 */
#include "Quillary/Cloud/CloudConnectivityService.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Cloud/ServerPing.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Text/DateFormat.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace quillary {

namespace {

const AppLogger &logger()
{
    return AppLogger::cloud();
}

CloudAccountStatus fromPlatform(platform::AccountStatus status)
{
    switch (status) {
    case platform::AccountStatus::couldNotDetermine:
        return CloudAccountStatus::couldNotDetermine;
    case platform::AccountStatus::available:
        return CloudAccountStatus::available;
    case platform::AccountStatus::restricted:
        return CloudAccountStatus::restricted;
    case platform::AccountStatus::noAccount:
        return CloudAccountStatus::noAccount;
    case platform::AccountStatus::temporarilyUnavailable:
        return CloudAccountStatus::temporarilyUnavailable;
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn when a new status is left unhandled.
    return CloudAccountStatus::couldNotDetermine;
}

CloudStatus statusFor(CloudAccountStatus account)
{
    return account == CloudAccountStatus::available ? CloudStatus::cloudAvailable()
                                                    : CloudStatus::cloudError(account);
}

constexpr int probeTimeoutMs = 60'000;
constexpr qint64 syncLogIntervalMs = 20'000;

} // namespace

OncePerRunEvents &OncePerRunEvents::shared()
{
    static OncePerRunEvents events;
    return events;
}

// Only the first report of an event gets through; later ones are dropped even when their
// parameters differ.
void OncePerRunEvents::report(AnalyticsEvent event, const std::optional<QVariantMap> &parameters)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // Checking and marking are one step under the lock, so of two threads reporting the same
        // event just one goes on. The lock is released before logEvent runs, so logging cannot
        // block other reporters.
        if (!m_reported.insert(event).second) {
            return;
        }
    }
    logEvent(event, parameters);
}

QString CloudConnectivityService::probeUrlSettingKey()
{
    return QStringLiteral("cloudProbeURL");
}

QByteArray CloudConnectivityService::probeUrlEnvironmentVariable()
{
    return QByteArrayLiteral("QUILLARY_CLOUD_PROBE_URL");
}

// The environment wins over the settings, and a blank value counts as not set. A malformed address
// in the environment gives no probe address at all; the settings are not tried after it.
std::optional<QUrl>
CloudConnectivityService::configuredProbeUrl(const platform::UserDefaults *standardSettings)
{
    QString text = QString::fromUtf8(qgetenv(probeUrlEnvironmentVariable())).trimmed();
    if (text.isEmpty() && standardSettings) {
        text = standardSettings->string(probeUrlSettingKey()).value_or(QString()).trimmed();
    }
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()
        || (url.scheme() != QStringLiteral("https") && url.scheme() != QStringLiteral("http"))) {
        logger().error(QStringLiteral("The cloud probe address is not a web address: ")
                       + AppLogger::quoted(text));
        return std::nullopt;
    }
    return url;
}

CloudConnectivityService::CloudConnectivityService(SnippetsRepositoryProtocol &snippetsRepository,
                                                   Collaborators collaborators)
    : m_snippetsRepository(snippetsRepository)
    , m_collaborators(std::move(collaborators))
{
    // A QPointer turns null when the service is destroyed, so a callback delivered late does
    // nothing.
    QPointer<CloudConnectivityService> self(this);
    connect(&m_collaborators.cloud, &platform::CloudContainer::accountChanged, this, [self] {
        if (self) {
            // Dropping the task does not cancel it: a QCoro coroutine starts at once and runs on
            // without its handle.
            auto refresh = self->refreshAccountStatus();
            Q_UNUSED(refresh);
        }
    });
    // The account's changes come through the server's notifications.
    m_collaborators.cloud.startListening();

    m_eventObserver = m_collaborators.coreDatabase.persistentContainer().addMirroringEventObserver(
        [self](const platform::CloudMirroringEvent &event) {
            if (self) {
                self->handleMirroringEvent(event);
            }
        });
    startAccountCheck();

    m_cancellable.push_back(
        m_snippetsRepository.changesetPublisher().sink([self](const DatabaseChanges &) {
            if (self) {
                self->refreshSyncTime();
            }
        }));
    refreshSyncTime();
}

// Coroutines waiting for an account answer hold their own reference to this flag and can read it
// after the service is gone. The observer is registered with the container, which does not belong
// to the service, so it has to be removed by hand.
CloudConnectivityService::~CloudConnectivityService()
{
    *m_alive = false;
    if (m_eventObserver) {
        m_collaborators.coreDatabase.persistentContainer().removeMirroringEventObserver(
            *m_eventObserver);
    }
}

void CloudConnectivityService::startAccountCheck()
{
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while captures would vanish with the temporary lambda at the first suspension.
    [](QPointer<CloudConnectivityService> self) -> QCoro::Task<void> {
        const CloudAccountStatus account = co_await self->fetchAccountStatus();
        if (!self) {
            co_return;
        }
        self->m_cloudAccountStatusSubject.send(account);
        self->updateCloudStatus(statusFor(account));
    }(this);
}

// Touches no member after the await, so it can finish even when the service was destroyed
// meanwhile. An exception becomes couldNotDetermine, so callers need no handling of their own.
QCoro::Task<CloudAccountStatus> CloudConnectivityService::fetchAccountStatus()
{
    // The container answers couldNotDetermine itself when the server cannot be asked.
    try {
        const platform::AccountStatus status = co_await m_collaborators.cloud.accountStatus();
        co_return fromPlatform(status);
    } catch (const std::exception &error) {
        logger().error(QStringLiteral("Could not get cloud account status: ")
                           + QString::fromUtf8(error.what()),
                       true);
        AppLogger::record(error);
    }
    co_return CloudAccountStatus::couldNotDetermine;
}

QCoro::Task<void> CloudConnectivityService::refreshAccountStatus()
{
    // Copied before the await, because reading m_alive afterwards would already go through a
    // service that may be gone.
    const std::shared_ptr<bool> alive = m_alive;
    const CloudAccountStatus account = co_await fetchAccountStatus();
    if (*alive) {
        updateCloudStatus(statusFor(account));
    }
}

// An event without an end date has only started. A started import shows as in progress, a started
// export changes nothing, and success of any type moves the status to synced at the event's end
// date.
void CloudConnectivityService::handleMirroringEvent(const platform::CloudMirroringEvent &event)
{
    if (m_cloudStatus.kind == CloudStatus::Kind::cloudError) {
        // The account's error stands until the account is asked again, or an import, which the
        // server answers only for an available account, gets through. The mirroring retries
        // meanwhile, and an export with nothing to send asks the server nothing: neither is a
        // sync.
        if (event.endDate && event.succeeded
            && event.type == platform::CloudMirroringEvent::Type::Import) {
            updateCloudStatus(CloudStatus::synced(*event.endDate));
        }
        return;
    }
    if (!event.endDate) {
        if (event.type == platform::CloudMirroringEvent::Type::Import) {
            updateCloudStatus(CloudStatus::syncInProgress());
        }
        return;
    }
    // A failure matters only while a sync is showing. A failed export after a good sync, for
    // example, leaves the synced status as it was.
    if (event.succeeded) {
        updateCloudStatus(CloudStatus::synced(*event.endDate));
    } else if (m_cloudStatus.kind == CloudStatus::Kind::syncInProgress) {
        // A failed import is no sync: the last good one stands (cloudAvailable shows it when
        // one is stored).
        updateCloudStatus(CloudStatus::cloudAvailable());
    }
}

void CloudConnectivityService::refreshSyncTime()
{
    // An account error, a running sync or an unknown status is not overwritten by an old stored
    // date; a finished event or an account answer has to end those.
    if (m_cloudStatus.kind != CloudStatus::Kind::synced
        && m_cloudStatus.kind != CloudStatus::Kind::cloudAvailable) {
        return;
    }
    const std::optional<QDateTime> stored = m_collaborators.coreDatabase.lastRemoteSyncDate();
    if (!stored) {
        return;
    }
    updateCloudStatus(CloudStatus::synced(*stored));
    // With no snippets at all the account is asked again, as the sync date alone does not tell
    // whether it is still available. The answer goes to updateCloudStatus, which does not come
    // back here, so this cannot loop.
    if (m_snippetsRepository.allSnippets().empty()) {
        auto refresh = refreshAccountStatus();
        Q_UNUSED(refresh);
    }
}

QString CloudConnectivityService::lastSyncText(const QDateTime &date) const
{
    const std::optional<platform::DateFormat> format = platform::DateFormat::styled(
        platform::DateFormat::Style::Medium, platform::DateFormat::Style::Medium,
        m_collaborators.locale(), m_collaborators.timeZone);
    // Without a usable format for the locale, Qt's short format in the default locale is used, so
    // the text is not left empty.
    const QString written
        = format ? format->format(date) : QLocale().toString(date, QLocale::ShortFormat);
    return LocalizedStrings::common::lastSync(written);
}

// Must run before updateCloudStatus replaces m_settledStatus, which the default case compares
// against. When available is followed by a sync attempt and available again, the settled status is
// still available and the second one is not logged.
void CloudConnectivityService::logChange(const CloudStatus &previous, const CloudStatus &status)
{
    bool logged = false;
    switch (status.kind) {
    case CloudStatus::Kind::syncInProgress:
        return;
    case CloudStatus::Kind::synced:
        // Repeated syncs are thinned out by the time since the last logged one, not the last one
        // seen. After an entry at 12:00:00, a sync at 12:00:15 is silent and one at 12:00:25 is
        // logged, 25,000 ms being over the limit. Coming from any state other than synced or in
        // progress logs at once.
        logged = (previous.kind != CloudStatus::Kind::synced
                  && previous.kind != CloudStatus::Kind::syncInProgress)
            || !m_lastLoggedSync.isValid()
            || m_lastLoggedSync.msecsTo(status.syncedAt) > syncLogIntervalMs;
        if (logged) {
            m_lastLoggedSync = status.syncedAt;
        }
        break;
    default:
        // Against the status before a sync attempt: the same one again after it is no change.
        logged = !(status == m_settledStatus);
        break;
    }
    if (logged) {
        logger().info(QStringLiteral("Cloud status: ") + toString(status));
    }
}

void CloudConnectivityService::updateCloudStatus(const CloudStatus &status)
{
    // With a stored sync time an available account is shown as that sync: the available state
    // in between is never seen, so it is neither stored nor logged (each account check would
    // otherwise log it and the sync again).
    if (status.kind == CloudStatus::Kind::cloudAvailable) {
        if (const std::optional<QDateTime> stored
            = m_collaborators.coreDatabase.lastRemoteSyncDate()) {
            // Recurses one level at most, since a synced status does not enter this branch.
            updateCloudStatus(CloudStatus::synced(*stored));
            return;
        }
    }
    const CloudStatus previous = m_cloudStatus;
    logChange(previous, status);
    m_cloudStatus = status;
    // A running sync is not a settled state; storing it would make the return to the earlier
    // status look like a change.
    if (status.kind != CloudStatus::Kind::syncInProgress) {
        m_settledStatus = status;
    }
    switch (status.kind) {
    case CloudStatus::Kind::synced:
        m_statusDescriptionSubject.send(lastSyncText(status.syncedAt));
        break;
    case CloudStatus::Kind::cloudError: {
        const QString description = cloudAccountStatusDescription(status.accountStatus);
        m_statusDescriptionSubject.send(LocalizedStrings::common::couldNotSynchronize(description));
        // Reported through the once-per-run events, so a second account error is shown to the user
        // but not sent again, even with a different description.
        m_collaborators.events->report(AnalyticsEvent::iCloudError,
                                       QVariantMap {{QStringLiteral("value"), description}});
        break;
    }
    case CloudStatus::Kind::syncInProgress:
        m_statusDescriptionSubject.send(LocalizedStrings::common::syncInProgress());
        break;
    case CloudStatus::Kind::cloudAvailable:
        m_statusDescriptionSubject.send(std::nullopt);
        break;
    case CloudStatus::Kind::unknown:
        m_statusDescriptionSubject.send(std::nullopt);
        break;
    }
}

// The probe address takes precedence over the server connection. With neither configured the
// answer is false, without a log entry or an event, since nothing was tried.
QCoro::Task<bool> CloudConnectivityService::isICloudReachable()
{
    // The event is reported for every failed check that gets here, while the warning is written
    // only when there is an error text to show.
    const auto unreachable = [this](const std::optional<QString> &transportError) {
        if (transportError) {
            logger().warning(QStringLiteral("iCloud is not reachable: ") + *transportError);
        }
        m_collaborators.events->report(AnalyticsEvent::iCloudNoInternetConnection);
    };
    if (!m_collaborators.probeUrl) {
        if (!m_collaborators.serverConnection) {
            co_return false;
        }
        const bool answering = co_await platform::isServerAnswering(
            *m_collaborators.serverConnection, std::chrono::seconds(probeTimeoutMs / 1000));
        if (!answering) {
            unreachable(QStringLiteral("the cloud server does not answer"));
        }
        co_return answering;
    }
    // Made at the first web probe and kept for later ones; runs that ask the server connection do
    // not need it.
    if (!m_network) {
        m_network = std::make_unique<QNetworkAccessManager>();
    }
    QNetworkRequest request(*m_collaborators.probeUrl);
    // Only the address itself counts: a redirect may lead anywhere, so it is an answer like any
    // other than 200.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(probeTimeoutMs);
    // HEAD is enough because only the status code is used. The unique_ptr deletes the reply on
    // every way out.
    std::unique_ptr<QNetworkReply> reply(m_network->head(request));
    co_await reply.get();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The attribute is set only when an HTTP answer arrived. A 204 or 301 is such an answer and
    // gives false without a warning; a timeout or failed name lookup leaves it invalid and is
    // logged with the reply's error text.
    if (status.isValid()) {
        if (status.toInt() == 200) {
            co_return true;
        }
        unreachable(std::nullopt);
        co_return false;
    }
    unreachable(reply->errorString());
    co_return false;
}

} // namespace quillary
