/*
 * Tracks a set of unsaved edits over the stores. The registry maps each ID to one live object
 * through weak pointers, while the three pending lists hold strong ones, so an unsaved object
 * survives when its caller lets go. Fetched rows pass through materialize(), which merges them
 * into objects already registered. save() turns the lists into a single coordinator call and
 * updates object states only after that call returns; rollback() reverts the objects instead. Both
 * leave the lists empty.
 */
#include "Platform/Persistence/ManagedObjectContext.h"

#include "Platform/Persistence/EntityDescription.h"
#include "Platform/Persistence/PersistenceError.h"
#include "Platform/Persistence/StoreCoordinator.h"

#include <algorithm>
#include <limits>

namespace platform {

using Code = PersistenceError::Code;

ManagedObjectContext::ManagedObjectContext(std::shared_ptr<StoreCoordinator> coordinator, Kind kind)
    : m_coordinator(std::move(coordinator))
    , m_kind(kind)
{ }

ManagedObjectContext::~ManagedObjectContext()
{
    // Objects may outlive their context; they must not call back into it.
    for (auto &[id, weak] : m_registered) {
        if (const ManagedObjectPtr object = weak.lock()) {
            object->m_context = nullptr;
        }
    }
}

void ManagedObjectContext::registerObject(const ManagedObjectPtr &object)
{
    object->m_context = this;
    m_registered[object->objectId()] = object;
}

ManagedObjectPtr ManagedObjectContext::registeredObject(const ObjectId &id) const
{
    const auto found = m_registered.find(id);
    // An expired entry gives null just like a missing one, so materialize() then builds a new
    // object and overwrites the entry.
    return found == m_registered.end() ? nullptr : found->second.lock();
}

void ManagedObjectContext::forgetObject(const ObjectId &id)
{
    m_registered.erase(id);
}

void ManagedObjectContext::sweepRegistry()
{
    // Scanning waits until the registry reaches the threshold, which spreads its cost over many
    // fetches. If 900 entries survive, the next scan comes at 1800; if 400 survive, at 1024.
    if (m_registered.size() < m_sweepThreshold) {
        return;
    }
    std::erase_if(m_registered, [](const auto &entry) { return entry.second.expired(); });
    m_sweepThreshold = std::max<size_t>(1024, m_registered.size() * 2);
}

void ManagedObjectContext::requireOwn(const ManagedObjectPtr &object) const
{
    // The back pointer also rules out objects whose context has been destroyed, since the
    // destructor resets it.
    if (!object || object->m_context != this) {
        throw PersistenceError(Code::InvalidObject,
                               QStringLiteral("the object does not belong to this context"));
    }
}

void ManagedObjectContext::noteChanged(const ManagedObjectPtr &object)
{
    // Called when an object goes from Clean to Changed, so further writes to it add no second
    // entry.
    m_changed.push_back(object);
}

ManagedObjectPtr ManagedObjectContext::insertObject(const QString &entityName)
{
    const EntityDescription &entity = m_coordinator->model().requireEntity(entityName);
    // The temporary ID makes the object findable through existingObject() before it is saved;
    // save() swaps it for the stored ID.
    auto object = std::make_shared<ManagedObject>(entity, ObjectId::temporary(entity.name()));
    object->m_state = ManagedObject::State::Inserted;
    registerObject(object);
    m_inserted.push_back(object);
    return object;
}

void ManagedObjectContext::assign(const ManagedObjectPtr &object, const QString &storeName)
{
    requireOwn(object);
    if (!object->isInserted()) {
        throw PersistenceError(
            Code::InvalidObject,
            QStringLiteral("only an object pending insertion can be assigned to a store"));
    }
    const int index = m_coordinator->storeIndexByName(storeName);
    if (index < 0) {
        throw PersistenceError(Code::UnknownStore,
                               QStringLiteral("no store named \"%1\"").arg(storeName));
    }
    // Keeps the store's identifier, not its index; save() looks the index up again.
    object->m_assignedStore = m_coordinator->stores()[size_t(index)].identifier;
}

void ManagedObjectContext::deleteObject(const ManagedObjectPtr &object)
{
    requireOwn(object);
    using State = ManagedObject::State;
    switch (object->m_state) {
    case State::Inserted:
        // The object never reached a store, so dropping the insertion is enough and no delete is
        // queued.
        std::erase(m_inserted, object);
        object->m_state = State::Gone;
        forgetObject(object->objectId());
        return;
    case State::Clean:
    case State::Changed:
        // Leaving the update list means save() sends only the delete. The object's snapshot stays,
        // so rollback() can still restore the stored values of an edited object.
        std::erase(m_changed, object);
        object->m_state = State::Deleted;
        m_deleted.push_back(object);
        return;
    // A second deletion does nothing, which keeps a single entry in m_deleted.
    case State::Deleted:
    case State::Gone:
        return;
    }
}

ManagedObjectPtr ManagedObjectContext::materialize(const EntityDescription &entity, ObjectId id,
                                                   std::vector<QVariant> values)
{
    // Reusing the live object lets everyone who holds it see the new row, and refreshFromStore()
    // protects its unsaved edits.
    if (ManagedObjectPtr existing = registeredObject(id)) {
        existing->refreshFromStore(std::move(values));
        return existing;
    }
    auto object = std::make_shared<ManagedObject>(entity, std::move(id));
    // Written directly rather than through setValueAt(), so that loading does not count as a
    // change.
    object->m_values = std::move(values);
    registerObject(object);
    return object;
}

ManagedObjectPtr ManagedObjectContext::existingObject(const ObjectId &id)
{
    // A temporary ID has no row yet, so the registry is the only place to look.
    if (id.isTemporary()) {
        ManagedObjectPtr object = registeredObject(id);
        return object && !object->isDeleted() ? object : nullptr;
    }
    const EntityDescription *entity = m_coordinator->model().entity(id.entityName());
    if (!entity) {
        return nullptr;
    }
    // The row is read even when the object is registered, so this call also refreshes it, and a
    // row that is gone gives null.
    auto values = m_coordinator->readRow(id);
    if (!values) {
        return nullptr;
    }
    ManagedObjectPtr object = materialize(*entity, id, std::move(*values));
    // A deletion pending in this context hides the object although its row still exists.
    return object->isDeleted() ? nullptr : object;
}

std::vector<ManagedObjectPtr> ManagedObjectContext::fetch(const FetchRequest &request)
{
    const EntityDescription &entity = m_coordinator->model().requireEntity(request.entityName);
    std::vector<StoreCoordinator::Row> rows = m_coordinator->fetchRows(request);
    sweepRegistry();
    std::vector<ManagedObjectPtr> objects;
    objects.reserve(rows.size());
    // An upper bound, since some rows may belong to objects already registered.
    m_registered.reserve(m_registered.size() + rows.size());
    for (StoreCoordinator::Row &row : rows) {
        ManagedObjectPtr object = materialize(entity, std::move(row.id), std::move(row.values));
        // Objects deleted here but not saved yet are no longer part of this context's view.
        if (!object->isDeleted()) {
            objects.push_back(std::move(object));
        }
    }
    return objects;
}

std::vector<QVariantMap> ManagedObjectContext::fetchDictionaries(const FetchRequest &request)
{
    // Only the request is passed on, so this context's unsaved edits and deletions are not merged
    // into the result.
    return m_coordinator->fetchDictionaries(request);
}

int ManagedObjectContext::count(const FetchRequest &request)
{
    return m_coordinator->count(request);
}

bool ManagedObjectContext::hasChanges() const
{
    return !m_inserted.empty() || !m_changed.empty() || !m_deleted.empty();
}

void ManagedObjectContext::save()
{
    if (!hasChanges()) {
        return;
    }
    if (!m_coordinator->isLoaded()) {
        throw PersistenceError(Code::StoresNotLoaded, QStringLiteral("the stores are not loaded"));
    }
    std::vector<StoreCoordinator::Insert> inserts;
    inserts.reserve(m_inserted.size());
    for (const ManagedObjectPtr &object : m_inserted) {
        int store = 0;
        if (!object->m_assignedStore.isEmpty()) {
            store = m_coordinator->storeIndexByIdentifier(object->m_assignedStore);
        }
        // Passes pointers into the object, so its values must stay put until the coordinator's
        // save returns; m_inserted keeps the object alive.
        inserts.push_back({&object->entity(), store, &object->m_values});
    }
    std::vector<StoreCoordinator::Update> updates;
    // Runs parallel to updates, so that updateApplied[i] below finds its object even if entries of
    // m_changed were skipped.
    std::vector<ManagedObjectPtr> updated;
    for (const ManagedObjectPtr &object : m_changed) {
        if (object->m_state != ManagedObject::State::Changed) {
            continue;
        }
        StoreCoordinator::Update update {object->objectId(), {}};
        for (size_t i = 0; i < object->m_changed.size(); ++i) {
            // Only flagged attributes are sent, each with its index: flags of false, true, false
            // give one pair, for index 1.
            if (object->m_changed[i]) {
                update.values.emplace_back(int(i), object->m_values[i]);
            }
        }
        updates.push_back(std::move(update));
        updated.push_back(object);
    }
    std::vector<ObjectId> deletes;
    for (const ManagedObjectPtr &object : m_deleted) {
        deletes.push_back(object->objectId());
    }

    // Throws SaveFailed with every store rolled back; the pending changes stay as they are.
    const StoreCoordinator::SaveResult result
        = m_coordinator->save(inserts, updates, deletes, m_author);

    for (size_t i = 0; i < m_inserted.size(); ++i) {
        const ManagedObjectPtr &object = m_inserted[i];
        // Must come before the ID changes, since the entry is filed under the temporary ID and
        // would otherwise be left behind.
        forgetObject(object->objectId());
        object->m_id = result.insertedIds[i];
        object->m_assignedStore = result.insertedIds[i].storeIdentifier();
        object->markSaved();
        registerObject(object);
    }
    for (size_t i = 0; i < updated.size(); ++i) {
        // Clears the flags and the snapshot even when the row was not found; the state set here is
        // then replaced by Gone.
        updated[i]->markSaved();
        if (!result.updateApplied[i]) {
            // Another writer deleted the row; its deletion stands.
            updated[i]->m_state = ManagedObject::State::Gone;
            forgetObject(updated[i]->objectId());
        }
    }
    for (const ManagedObjectPtr &object : m_deleted) {
        object->markSaved();
        forgetObject(object->objectId());
    }
    m_inserted.clear();
    m_changed.clear();
    m_deleted.clear();
}

void ManagedObjectContext::rollback()
{
    for (const ManagedObjectPtr &object : m_inserted) {
        object->revert();
        forgetObject(object->objectId());
    }
    // Changed and deleted objects stay registered, because their rows still exist and later
    // fetches should reuse them.
    for (const ManagedObjectPtr &object : m_changed) {
        object->revert();
    }
    for (const ManagedObjectPtr &object : m_deleted) {
        object->revert();
    }
    m_inserted.clear();
    m_changed.clear();
    m_deleted.clear();
}

void ManagedObjectContext::performWriteTransaction(const std::function<void()> &block)
{
    // The same mutex as in performAndWait(), so blocks given to either run one at a time.
    std::lock_guard lock(m_performMutex);
    try {
        m_coordinator->writeScope([&] {
            block();
            // Saving inside the scope sends the block's edits along with any that were pending
            // before the call.
            save();
        });
    } catch (...) {
        // An exception from the block, the save or the scope discards every pending change,
        // including those made before this call, and then goes on to the caller.
        rollback();
        throw;
    }
}

std::vector<ObjectId> ManagedObjectContext::execute(const BatchDeleteRequest &request)
{
    std::vector<ObjectId> deleted = m_coordinator->batchDelete(request, m_author);
    for (const ObjectId &id : deleted) {
        if (ManagedObjectPtr object = registeredObject(id)) {
            // Drops pending edits and deletions of the removed rows, so a later save() does not
            // send them again. Objects still held by callers turn Gone and refuse further changes.
            std::erase(m_changed, object);
            std::erase(m_deleted, object);
            object->m_changed.assign(object->m_changed.size(), false);
            object->m_committed.clear();
            object->m_state = ManagedObject::State::Gone;
        }
        forgetObject(id);
    }
    return deleted;
}

std::vector<HistoryTransaction> ManagedObjectContext::historyTransactions(const QDateTime &after)
{
    // Transactions are at least a millisecond apart and on whole milliseconds, so "after" a
    // transaction's own timestamp() excludes exactly that transaction and the ones before it.
    if (!after.isValid()) {
        // An invalid date asks for the whole history, so the lower bound is the smallest possible
        // number.
        return historyTransactionsAfterMicroseconds(std::numeric_limits<qint64>::min());
    }
    // Milliseconds to microseconds: a transaction at 5000000 has the timestamp() 5000 ms, which
    // becomes 5000000 again here.
    return historyTransactionsAfterMicroseconds(after.toMSecsSinceEpoch() * 1000);
}

std::vector<HistoryTransaction>
ManagedObjectContext::historyTransactionsAfterMicroseconds(qint64 after)
{
    return m_coordinator->history(after);
}

void ManagedObjectContext::performAndWait(const std::function<void()> &block)
{
    // Runs the block on the calling thread without saving: edits stay pending unless the block
    // saves them, and an exception passes through with the lock released.
    std::lock_guard lock(m_performMutex);
    block();
}

} // namespace platform
