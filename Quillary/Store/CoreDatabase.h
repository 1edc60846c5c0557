#pragma once

#include "Quillary/Store/DatabaseChanges.h"
#include "Quillary/Store/DbSnippet.h"

#include "Platform/Persistence/CloudMirroringEvent.h"
#include "Platform/Persistence/HistoryTransaction.h"
#include "Platform/Persistence/PersistentContainer.h"
#include "Platform/Persistence/PersistentStore.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {
class CloudHooks;
class CloudMirroringContainer;
class ManagedObjectContext;
class NotificationCenter;
class UserDefaults;
struct Notification;
} // namespace platform

namespace quillary {

class DispatchQueueProtocol;

// The snippet library's store: the model "QuillaryCoreModel" with its three stores in the folder
// "storage" of the app-group container, the main (view) context, the change feed and the
// bookkeeping it needs. Each process makes one and keeps it until it ends; the app and the share
// entry open the same files.
//
// The change feed: every commit to the cloud or shared store (by this process or another) starts a
// pass that reads the history after this process role's position, classifies it and hands one
// DatabaseChanges batch to the main queue, where duplicate records left by sync are removed
// before onSnippetsChanged receives the batch. Saves through this process's main context come back
// with source `app`; everything else (the other program, background contexts, mirroring) is
// `remote`.
class CoreDatabase
{
public:
    // Which program opened the store. Each keeps its own position in the history, and their main
    // contexts write under different authors, so each sees the other's saves as remote.
    enum class Role { app, shareEntry };
    // With a cloud server configured, the app runs the mirroring for its lifetime; the command
    // line imports and exports around its action (onDemand); the share entry only writes locally
    // and leaves its writes to the app.
    enum class Mirroring { engine, onDemand };

    struct Environment
    {
        Role role = Role::app;
        // The app-group suite that holds the two dates; the suite "group.renvaldor.Quillary"
        // when empty, or the program's standard defaults when that suite cannot be opened.
        std::shared_ptr<platform::UserDefaults> sharedDefaults;
        // Publication hops to queue->main(); the system main queue when null.
        DispatchQueueProtocol *queue = nullptr;
        // Whether the application is active; Qt's application state when empty.
        std::function<bool()> isApplicationActive;
        std::chrono::milliseconds activityPulseInterval {20000};
        // The default notification centre when null.
        platform::NotificationCenter *notificationCenter = nullptr;
        // The cloud layer's answers; the mirroring's when a cloud server is configured, else the
        // container's defaults.
        std::shared_ptr<platform::CloudHooks> cloudHooks;
        // The cloud server's connection string; when empty, QUILLARY_CLOUD_URL or the app's
        // standard setting "cloudServerURL". None at all: everything stays local.
        std::optional<QByteArray> cloudServer;
        // Whether the app runs the mirroring engine; the process default when empty.
        std::optional<Mirroring> mirroring;
    };

    // The process default of Environment::mirroring (the command line sets onDemand first).
    static void setDefaultMirroring(Mirroring mirroring);

    // The end of the process when the library cannot be opened or read: one line on standard
    // error and exit status 1. The library must never be handed out half-built, and there is
    // nothing sensible to fall back to.
    [[noreturn]] static void stopProcess(const QString &message);
    // Shows that message to the user as well before the end (the app's window programs install
    // a box); called on the main thread only, and it returns when the user has read it.
    static void setFatalErrorPresenter(std::function<void(const QString &message)> presenter);

    static const QString &appGroupIdentifier(); // "group.renvaldor.Quillary"
    static const QString &modelName(); // "QuillaryCoreModel"
    // The model of the library, made once per process: the entities DbSnippet and DbSetting.
    static const platform::ManagedObjectModel &managedObjectModel();
    static const QString &cloudStoreName(); // "cloud"
    static const QString &sharedStoreName(); // "shared"
    static const QString &localStoreName(); // "local"
    // The transaction author of the role's main context: "app" or "actionpane".
    static QString transactionAuthor(Role role);
    static const QString &lastRemoteSyncDateKey(); // "core-data-last-remote-sync-date"
    // "core-data-last-fetch-date" for the app, "core-data-last-fetch-date-actionpane" for the
    // share entry.
    static QString lastHistoryFetchDateKey(Role role);
    // <app-group container>/storage. Stops the process when the app group has no container.
    static QString storeDirectory();

    // The notification the activity pulse posts while the application is active. Notifications of
    // the pulse carry activityPulseSender() as their sender, so that observers of real
    // activations can leave them out (isActivityPulse()).
    static const QString &didBecomeActiveNotification();
    static const void *activityPulseSender();
    static bool isActivityPulse(const platform::Notification &notification);

    // Opens the three stores and starts the observers. A store that cannot be opened stops the
    // process (fault log line, crash record, a message on stderr) before anything can use a
    // partly opened stack.
    CoreDatabase();
    explicit CoreDatabase(Environment environment);
    ~CoreDatabase();
    CoreDatabase(const CoreDatabase &) = delete;
    CoreDatabase &operator=(const CoreDatabase &) = delete;

    Role role() const { return m_environment.role; }

    // The receiver of the change feed, called on the main queue; set by the snippets repository.
    std::function<void(const DatabaseChanges &)> onSnippetsChanged;

    platform::PersistentContainer &persistentContainer() { return *m_container; }
    // The mirroring of the cloud and shared stores with the cloud server, and its share
    // operations; nothing when no server is configured.
    platform::CloudMirroringContainer *mirroringContainer() const { return m_mirroring.get(); }
    // The main context; used on the main thread only.
    platform::ManagedObjectContext &viewContext();
    const std::optional<platform::PersistentStore> &cloudStore() const { return m_cloudStore; }
    const std::optional<platform::PersistentStore> &localStore() const { return m_localStore; }
    const std::optional<platform::PersistentStore> &sharedStore() const { return m_sharedStore; }

    // Notes the id of each fetched record under its object ID, so that later deletions can be
    // named; a record without an id drops its entry. Called after every full fetch.
    void rememberSnippetIds(const std::vector<DbSnippet> &snippets);

    // One pass of the change feed; returns once the history is read and classified. Publication
    // follows on the main queue. Passes are serialised.
    void processRemoteChanges();

    // End of the last successful mirroring event; absent until the first one.
    std::optional<QDateTime> lastRemoteSyncDate() const;
    void setLastRemoteSyncDate(const std::optional<QDateTime> &date);
    // Timestamp of the newest history transaction this process has processed; it starts where
    // the role's last process left it (an invalid date, the distant past, when none did), and
    // each process then keeps its own, so it sees every other process's commits exactly once.
    QDateTime lastHistoryFetchDate() const;
    void setLastHistoryFetchDate(const QDateTime &date);

    // The steps of a pass and of publication, public so that tests can drive them.
    void fetchHistory(platform::ManagedObjectContext &context);
    void collectChanges(const std::vector<platform::HistoryTransaction> &transactions,
                        platform::ManagedObjectContext &context);
    void publishChanges(const DatabaseChanges &changes);
    // Deletes in the context every record whose id an earlier record of the sort order (highest
    // version, newest cloudTimestamp, greatest cloudHash) already has, unless it is shared, and
    // saves. Records without an id take part only after they got one. Returns the cloud hashes of
    // the deleted records. Throws PersistenceError.
    QSet<QUuid> deduplicateSnippets(platform::ManagedObjectContext &context);
    // Gives every record without an id a new random one and saves; returns how many. Throws
    // PersistenceError.
    int assignMissingSnippetIds(platform::ManagedObjectContext &context);
    // True for a record of the shared store, or one with a share; also true when the cloud layer
    // cannot answer, so that a shared record is never deleted.
    bool isShared(const DbSnippet &snippet) const;
    void handleCloudKitEvent(const platform::CloudMirroringEvent &event);

private:
    void setupPersistentContainer();
    void startObserving();
    void scheduleActivityPulse();
    void repairMissingIds();
    platform::UserDefaults &defaults() const;

    Environment m_environment;
    std::shared_ptr<platform::UserDefaults> m_defaults;
    DispatchQueueProtocol *m_queue = nullptr;
    std::unique_ptr<platform::PersistentContainer> m_container;
    std::unique_ptr<platform::CloudMirroringContainer> m_mirroring;
    std::optional<platform::PersistentStore> m_cloudStore;
    std::optional<platform::PersistentStore> m_localStore;
    std::optional<platform::PersistentStore> m_sharedStore;
    std::optional<platform::PersistentContainer::ObserverId> m_remoteChangeObserver;
    std::optional<platform::PersistentContainer::ObserverId> m_mirroringObserver;
    QDateTime m_historyPosition;
    mutable std::mutex m_historyPositionLock;
    QHash<QString, QString> m_objectIdToSnippetId;
    std::mutex m_objectIdToSnippetIdLock;
    std::mutex m_passLock;
    // Work queued for later holds this weakly and does nothing once the database is gone.
    std::shared_ptr<int> m_lifetime;
};

} // namespace quillary
