#pragma once

#include "Platform/Persistence/CloudHooks.h"
#include "Platform/Persistence/CloudMirroringEvent.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "Platform/Persistence/ManagedObjectModel.h"
#include "Platform/Persistence/ObjectId.h"
#include "Platform/Persistence/PersistentStore.h"
#include "Platform/Persistence/RemoteChange.h"
#include "Platform/Persistence/StoreDescription.h"

#include <QDateTime>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class StoreCoordinator;
class RemoteChangePoller;

// The stores of one model, opened together, and the contexts over them.
//
// Each store is an SQLite file in WAL mode with a busy timeout, so several processes may read and
// write it at once. Every entity has a table in every store; an object lives in one store.
// The main context's default author is "app".
class PersistentContainer
{
public:
    using ObserverId = std::uint64_t;

    PersistentContainer(ManagedObjectModel model, std::vector<StoreDescription> stores);
    ~PersistentContainer();
    PersistentContainer(const PersistentContainer &) = delete;
    PersistentContainer &operator=(const PersistentContainer &) = delete;

    // Opens every store: creates missing folders and files, migrates older files, removes history
    // older than historyRetention(). All or nothing: on the first failure every store is closed
    // again and PersistenceError is thrown (CannotCreateFolder, NotADatabase, ReadOnly, OpenFailed,
    // NewerModelVersion, MigrationFailed); no existing file is overwritten.
    void loadStores();
    bool isLoaded() const;

    const ManagedObjectModel &model() const;
    const std::vector<PersistentStore> &stores() const;
    // Nothing for an unknown name or an ID of no loaded store.
    std::optional<PersistentStore> store(const QString &name) const;
    std::optional<PersistentStore> storeOf(const ObjectId &id) const;

    ManagedObjectContext &mainContext();
    // A fresh context without author, for one piece of background work.
    std::unique_ptr<ManagedObjectContext> newBackgroundContext();

    // Listeners are told after every commit to a store that asked for remote-change notifications,
    // whoever made it, on a thread of the container (never the main thread). A listener may be
    // removed at any time, also from within a call.
    ObserverId addRemoteChangeObserver(std::function<void(const RemoteChange &)> observer);
    void removeRemoteChangeObserver(ObserverId id);
    // How often the stores are checked for commits of other connections (default 20 ms).
    void setRemoteChangePollInterval(std::chrono::milliseconds interval);

    // History older than this is removed when the stores are loaded (default 30 days).
    static std::chrono::hours historyRetention();
    // Removes the history transactions before the date from every store.
    void purgeHistory(const QDateTime &before);

    // Bookkeeping of clients of the stores (the cloud mirroring): text values by kind and key,
    // kept in the named store's own file beside its objects. Kinds starting with "_" belong to
    // this layer. A write inside performWriteScope() commits or rolls back with the scope, so a
    // client's position is written atomically with the objects it saved. Throw PersistenceError
    // (UnknownStore, SaveFailed).
    std::optional<QString> bookkeepingValue(const QString &storeName, const QString &kind,
                                            const QString &key) const;
    std::vector<std::pair<QString, QString>> bookkeepingValues(const QString &storeName,
                                                               const QString &kind) const;
    void setBookkeepingValue(const QString &storeName, const QString &kind, const QString &key,
                             const std::optional<QString> &value);
    // Runs the work inside one write transaction of every store; saves of any context and
    // bookkeeping writes inside it are part of it. A throw rolls everything back and is
    // rethrown (contexts that saved inside must then be discarded).
    void performWriteScope(const std::function<void()> &work);
    // The bookkeeping kind whose values (keyed by client) pin the history: no purge removes a
    // transaction later than the smallest value (microseconds since 1970) of a store.
    static QString historyPinKind();
    // The timestamp (microseconds) of the newest transaction a purge removed from the store;
    // nothing when none was ever removed.
    std::optional<qint64> historyPurgedThrough(const QString &storeName) const;

    // The cloud layer's answers; DefaultCloudHooks until one is installed. Install them once, at
    // start, before other threads ask.
    CloudHooks &cloudHooks() const;
    void setCloudHooks(std::shared_ptr<CloudHooks> hooks);
    // Mirroring events, posted by the cloud layer from any thread, reach observers on the main
    // thread.
    ObserverId addMirroringEventObserver(std::function<void(const CloudMirroringEvent &)> observer);
    void removeMirroringEventObserver(ObserverId id);
    void postMirroringEvent(const CloudMirroringEvent &event);

private:
    struct Observers;
    std::shared_ptr<StoreCoordinator> m_coordinator;
    std::unique_ptr<ManagedObjectContext> m_mainContext;
    std::unique_ptr<RemoteChangePoller> m_poller;
    std::shared_ptr<Observers> m_observers;
    std::shared_ptr<CloudHooks> m_cloudHooks;
};

} // namespace platform
