/*
 * Ties the stores, the main context, change polling and cloud hooks together behind one object.
 * Most calls go straight to the coordinator, which is shared with every context made here. Loading
 * the stores also starts a poller when a store asks for change notifications, and its callback
 * passes changes on to the registered observers. Mirroring events take another path: they are
 * queued to the application object and delivered from its event loop. Both paths copy what they
 * need under a lock and call observers after releasing it.
 */
#include "Platform/Persistence/PersistentContainer.h"

#include "Platform/Persistence/DefaultCloudHooks.h"
#include "Platform/Persistence/PersistenceError.h"
#include "Platform/Persistence/RemoteChangePoller.h"
#include "Platform/Persistence/StoreCoordinator.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <map>
#include <mutex>

namespace platform {

// Observer lists live apart from the container so that calls already on their way (a queued
// mirroring event, a poller callback) find them, or find them gone, safely.
struct PersistentContainer::Observers
{
    // Guards the counter, both maps and the store list. It is not held while an observer runs, so
    // an observer may add or remove observers.
    std::mutex mutex;
    // Held while remote-change observers run, so that removing one waits for a running call
    // (unless the removal comes from within that call, on the same thread).
    std::recursive_mutex dispatchMutex;
    // One counter serves both maps, so an ID from one kind of observer never matches an entry of
    // the other.
    ObserverId nextId = 1;
    std::map<ObserverId, std::function<void(const RemoteChange &)>> remote;
    std::map<ObserverId, std::function<void(const CloudMirroringEvent &)>> events;
    // A copy for the poller callback, which can then name a store without reaching into the
    // container.
    std::vector<PersistentStore> stores;
};

PersistentContainer::PersistentContainer(ManagedObjectModel model,
                                         std::vector<StoreDescription> stores)
    : m_coordinator(std::make_shared<StoreCoordinator>(std::move(model), std::move(stores)))
    , m_observers(std::make_shared<Observers>())
    , m_cloudHooks(std::make_shared<DefaultCloudHooks>())
{
    m_mainContext
        = std::make_unique<ManagedObjectContext>(m_coordinator, ManagedObjectContext::Kind::Main);
    // Contexts from newBackgroundContext() get no author here; their user sets one if the history
    // should show it.
    m_mainContext->setTransactionAuthor(QStringLiteral("app"));
}

PersistentContainer::~PersistentContainer()
{
    // The listener holds a bare pointer to the poller, so it is removed before the poller is
    // destroyed. A background context can keep the coordinator alive, and commit through it, after
    // the container is gone.
    m_coordinator->setCommitListener({});
    m_poller.reset();
    m_mainContext.reset();
}

void PersistentContainer::loadStores()
{
    if (m_coordinator->isLoaded()) {
        return;
    }
    // If this throws, nothing below has run: no poller exists and the observers' store list is
    // unchanged.
    m_coordinator->load();
    std::vector<RemoteChangePoller::Watched> watched;
    const std::vector<PersistentStore> &stores = m_coordinator->stores();
    for (int i = 0; i < int(stores.size()); ++i) {
        if (stores[size_t(i)].description.remoteChangeNotifications) {
            // The index is the position in the full store list, not among the watched ones. With
            // only the second of two stores watched, the callback receives 1.
            watched.push_back({i, stores[size_t(i)].filePath()});
        }
    }
    {
        // Filled in before the poller is created, because the callback indexes this list.
        std::lock_guard lock(m_observers->mutex);
        m_observers->stores = stores;
    }
    if (watched.empty()) {
        return;
    }
    std::weak_ptr<Observers> weakObservers = m_observers;
    m_poller = std::make_unique<RemoteChangePoller>(watched, [weakObservers](int storeIndex) {
        const std::shared_ptr<Observers> observers = weakObservers.lock();
        if (!observers) {
            return;
        }
        // Taken before the inner mutex, as in removeRemoteChangeObserver(); the opposite order in
        // one place could deadlock.
        std::lock_guard dispatch(observers->dispatchMutex);
        RemoteChange change;
        std::vector<ObserverId> ids;
        {
            std::lock_guard lock(observers->mutex);
            const PersistentStore &store = observers->stores[size_t(storeIndex)];
            change = RemoteChange {store.name(), store.identifier, store.filePath()};
            for (const auto &[id, observer] : observers->remote) {
                // Only IDs are gathered, and each is looked up again just before its call. An
                // observer added during this round is first called in the next one.
                ids.push_back(id);
            }
        }
        for (const ObserverId id : ids) {
            std::function<void(const RemoteChange &)> observer;
            {
                std::lock_guard lock(observers->mutex);
                const auto found = observers->remote.find(id);
                if (found == observers->remote.end()) {
                    continue; // removed by an earlier observer of this round
                }
                // The copy keeps the function alive while it runs, even if the observer removes
                // itself and its map entry is erased.
                observer = found->second;
            }
            observer(change);
        }
    });
    // The lambda captures this bare pointer, which is why the destructor clears the listener
    // first. With no watched store this point is not reached and no listener is set.
    RemoteChangePoller *poller = m_poller.get();
    m_coordinator->setCommitListener([poller] { poller->wake(); });
}

bool PersistentContainer::isLoaded() const
{
    return m_coordinator->isLoaded();
}

const ManagedObjectModel &PersistentContainer::model() const
{
    return m_coordinator->model();
}

const std::vector<PersistentStore> &PersistentContainer::stores() const
{
    return m_coordinator->stores();
}

std::optional<PersistentStore> PersistentContainer::store(const QString &name) const
{
    const int index = m_coordinator->storeIndexByName(name);
    if (index < 0) {
        return std::nullopt;
    }
    return m_coordinator->stores()[size_t(index)];
}

std::optional<PersistentStore> PersistentContainer::storeOf(const ObjectId &id) const
{
    const int index = m_coordinator->storeIndexByIdentifier(id.storeIdentifier());
    // A temporary ID belongs to no store yet, so it gives nothing whatever the lookup returned.
    if (id.isTemporary() || index < 0) {
        return std::nullopt;
    }
    return m_coordinator->stores()[size_t(index)];
}

ManagedObjectContext &PersistentContainer::mainContext()
{
    return *m_mainContext;
}

std::unique_ptr<ManagedObjectContext> PersistentContainer::newBackgroundContext()
{
    return std::make_unique<ManagedObjectContext>(m_coordinator,
                                                  ManagedObjectContext::Kind::Background);
}

PersistentContainer::ObserverId
PersistentContainer::addRemoteChangeObserver(std::function<void(const RemoteChange &)> observer)
{
    std::lock_guard lock(m_observers->mutex);
    const ObserverId id = m_observers->nextId++;
    m_observers->remote.emplace(id, std::move(observer));
    return id;
}

void PersistentContainer::removeRemoteChangeObserver(ObserverId id)
{
    // Waits for a round running on another thread, so once this returns the observer is not called
    // again. The caller must not hold a lock that an observer needs, or both threads wait forever.
    std::lock_guard dispatch(m_observers->dispatchMutex);
    std::lock_guard lock(m_observers->mutex);
    m_observers->remote.erase(id);
}

void PersistentContainer::setRemoteChangePollInterval(std::chrono::milliseconds interval)
{
    // The poller exists only after loadStores() has found a store to watch. Before that the
    // interval is not remembered, so set it after loading.
    if (m_poller) {
        m_poller->setInterval(interval);
    }
}

std::chrono::hours PersistentContainer::historyRetention()
{
    return StoreCoordinator::historyRetention();
}

void PersistentContainer::purgeHistory(const QDateTime &before)
{
    // The coordinator counts in microseconds: a date 1500 ms after the epoch becomes 1500000.
    m_coordinator->purgeHistory(before.toMSecsSinceEpoch() * 1000);
}

namespace {

// Turns the negative index of a failed lookup into UnknownStore, so the calls below pass on only
// an index that was found.
int requireStore(const StoreCoordinator &coordinator, const QString &name)
{
    const int index = coordinator.storeIndexByName(name);
    if (index < 0) {
        throw PersistenceError(PersistenceError::Code::UnknownStore,
                               QStringLiteral("no store named \"%1\"").arg(name));
    }
    return index;
}

} // namespace

std::optional<QString> PersistentContainer::bookkeepingValue(const QString &storeName,
                                                             const QString &kind,
                                                             const QString &key) const
{
    return m_coordinator->bookkeepingValue(requireStore(*m_coordinator, storeName), kind, key);
}

std::vector<std::pair<QString, QString>>
PersistentContainer::bookkeepingValues(const QString &storeName, const QString &kind) const
{
    return m_coordinator->bookkeepingValues(requireStore(*m_coordinator, storeName), kind);
}

void PersistentContainer::setBookkeepingValue(const QString &storeName, const QString &kind,
                                              const QString &key,
                                              const std::optional<QString> &value)
{
    m_coordinator->setBookkeepingValue(requireStore(*m_coordinator, storeName), kind, key, value);
}

void PersistentContainer::performWriteScope(const std::function<void()> &work)
{
    m_coordinator->writeScope(work);
}

QString PersistentContainer::historyPinKind()
{
    return StoreCoordinator::historyPinKind();
}

std::optional<qint64> PersistentContainer::historyPurgedThrough(const QString &storeName) const
{
    return m_coordinator->historyPurgedThrough(requireStore(*m_coordinator, storeName));
}

CloudHooks &PersistentContainer::cloudHooks() const
{
    // The reference holds no ownership: after setCloudHooks() it stays usable only if someone else
    // still owns the old hooks.
    return *m_cloudHooks;
}

void PersistentContainer::setCloudHooks(std::shared_ptr<CloudHooks> hooks)
{
    // A null argument brings back the default hooks, so cloudHooks() always has an object to
    // return.
    m_cloudHooks = hooks ? std::move(hooks) : std::make_shared<DefaultCloudHooks>();
}

PersistentContainer::ObserverId PersistentContainer::addMirroringEventObserver(
    std::function<void(const CloudMirroringEvent &)> observer)
{
    std::lock_guard lock(m_observers->mutex);
    const ObserverId id = m_observers->nextId++;
    m_observers->events.emplace(id, std::move(observer));
    return id;
}

void PersistentContainer::removeMirroringEventObserver(ObserverId id)
{
    // Takes only the list mutex and does not wait for a delivery in progress. An observer that
    // such a delivery has already copied can still be called after this returns.
    std::lock_guard lock(m_observers->mutex);
    m_observers->events.erase(id);
}

void PersistentContainer::postMirroringEvent(const CloudMirroringEvent &event)
{
    std::weak_ptr<Observers> weakObservers = m_observers;
    // The event is captured by value, since the caller's object may be gone when the queued call
    // runs.
    auto deliver = [weakObservers, event] {
        const std::shared_ptr<Observers> observers = weakObservers.lock();
        if (!observers) {
            return;
        }
        std::vector<std::function<void(const CloudMirroringEvent &)>> targets;
        {
            std::lock_guard lock(observers->mutex);
            for (const auto &[id, observer] : observers->events) {
                // Copies the functions themselves, unlike the remote-change round, so removals
                // made during this delivery take effect from the next event on.
                targets.push_back(observer);
            }
        }
        for (const auto &observer : targets) {
            observer(event);
        }
    };
    QCoreApplication *application = QCoreApplication::instance();
    // With no application object there is no event loop to queue to, so observers run at once on
    // the calling thread.
    if (!application) {
        deliver();
        return;
    }
    // Queued even when the caller is already on the application's thread, so observers run from
    // the event loop and not inside this call.
    QMetaObject::invokeMethod(application, deliver, Qt::QueuedConnection);
}

} // namespace platform
