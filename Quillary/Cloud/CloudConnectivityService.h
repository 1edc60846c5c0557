#pragma once

#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/CloudConnectivityServiceProtocol.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/Combine/CurrentValueSubject.h"
#include "Platform/Combine/PassthroughSubject.h"
#include "Platform/Persistence/CloudMirroringEvent.h"
#include "Platform/Persistence/PersistentContainer.h"
#include "Platform/Text/Locale.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QTimeZone>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

class QNetworkAccessManager;

namespace platform {
class CloudContainer;
class UserDefaults;
} // namespace platform

namespace quillary {

class CoreDatabase;
class SnippetsRepositoryProtocol;

// Analytics events that go out at most once per run of the process, however often their condition
// recurs. The app uses the process's one set; tests give their own.
class OncePerRunEvents
{
public:
    static OncePerRunEvents &shared();
    // Sends the event unless it was sent before through this set.
    void report(AnalyticsEvent event, const std::optional<QVariantMap> &parameters = std::nullopt);

private:
    std::mutex m_lock;
    std::set<AnalyticsEvent> m_reported;
};

// How cloud sync stands, for the screens: the status and its one-line text, the account status,
// and whether the cloud can be reached. It follows the account's change notification, the
// mirroring's events and the store's change feed. Main thread.
class CloudConnectivityService : public QObject, public CloudConnectivityServiceProtocol
{
    Q_OBJECT
public:
    // The setting that names the address the reachability probe asks, and its environment
    // override (which wins).
    static QString probeUrlSettingKey(); // "cloudProbeURL"
    static QByteArray probeUrlEnvironmentVariable(); // "QUILLARY_CLOUD_PROBE_URL"
    static std::optional<QUrl> configuredProbeUrl(const platform::UserDefaults *standardSettings);

    struct Collaborators
    {
        // The account: its status and change notification; a server to ping.
        platform::CloudContainer &cloud;
        // The stored time of the last sync and the mirroring's events.
        CoreDatabase &coreDatabase;
        // The address the reachability probe asks; none: the configured server is pinged.
        std::optional<QUrl> probeUrl;
        // The server's connection string, for the ping; none: there is no server.
        std::optional<QByteArray> serverConnection;
        // The locale and time zone of the sync time in the status text.
        std::function<platform::Locale()> locale = &platform::Locale::current;
        QTimeZone timeZone = QTimeZone::systemTimeZone();
        OncePerRunEvents *events = &OncePerRunEvents::shared();
    };

    CloudConnectivityService(SnippetsRepositoryProtocol &snippetsRepository,
                             Collaborators collaborators);
    ~CloudConnectivityService() override;

    CloudStatus cloudStatus() const override { return m_cloudStatus; }
    platform::Publisher<std::optional<QString>> statusDescriptionPublisher() const override
    {
        return m_statusDescriptionSubject.publisher();
    }
    platform::Publisher<CloudAccountStatus> accountStatusPublisher() const override
    {
        return m_cloudAccountStatusSubject.publisher();
    }
    QCoro::Task<CloudAccountStatus> fetchAccountStatus() override;
    QCoro::Task<bool> isICloudReachable() override;
    void updateCloudStatus(const CloudStatus &status) override;
    QCoro::Task<void> refreshAccountStatus() override;

    // The status a mirroring event leads to (public for tests).
    void handleMirroringEvent(const platform::CloudMirroringEvent &event);

    // The text of a sync time: "common.lastSync" with the medium date and time of the locale.
    QString lastSyncText(const QDateTime &date) const;

private:
    void refreshSyncTime();
    void logChange(const CloudStatus &previous, const CloudStatus &status);
    void startAccountCheck();

    CloudStatus m_cloudStatus;
    // The last status other than syncInProgress: what a new status is compared with before it
    // is logged.
    CloudStatus m_settledStatus;
    std::vector<platform::Cancellable> m_cancellable;
    QDateTime m_lastLoggedSync;
    platform::PassthroughSubject<CloudAccountStatus> m_cloudAccountStatusSubject;
    platform::CurrentValueSubject<std::optional<QString>> m_statusDescriptionSubject {std::nullopt};
    SnippetsRepositoryProtocol &m_snippetsRepository;
    Collaborators m_collaborators;
    std::optional<platform::PersistentContainer::ObserverId> m_eventObserver;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quillary
