#pragma once

#include "Platform/Persistence/BatchDeleteRequest.h"
#include "Platform/Persistence/FetchRequest.h"
#include "Platform/Persistence/HistoryTransaction.h"
#include "Platform/Persistence/ManagedObject.h"
#include "Platform/Persistence/ObjectId.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {

class EntityDescription;
class StoreCoordinator;

// A scratch pad of objects over the container's stores. The main context belongs to the main
// thread; a background context is made for one piece of work and used through performAndWait().
//
// Every fetch reads the newest committed state of the stores, so a context sees what other contexts
// and other processes saved. An object fetched twice is the same instance; its unchanged attributes
// take the stored values, while attributes changed in memory and not yet saved keep the in-memory
// value. Saving writes only the changed attributes, so on a conflict the saved in-memory
// properties win and the other writer's other properties stay.
class ManagedObjectContext
{
public:
    enum class Kind { Main, Background };

    ManagedObjectContext(std::shared_ptr<StoreCoordinator> coordinator, Kind kind);
    ~ManagedObjectContext();
    ManagedObjectContext(const ManagedObjectContext &) = delete;
    ManagedObjectContext &operator=(const ManagedObjectContext &) = delete;

    Kind kind() const { return m_kind; }
    // The author written into the history with every save and batch delete of this context.
    const std::optional<QString> &transactionAuthor() const { return m_author; }
    void setTransactionAuthor(std::optional<QString> author) { m_author = std::move(author); }

    // A new object of the entity, pending until save. Throws UnknownEntity.
    ManagedObjectPtr insertObject(const QString &entityName);
    // Chooses the store an inserted object is saved in. Throws UnknownStore, or InvalidObject for
    // an object that is not pending insertion in this context.
    void assign(const ManagedObjectPtr &object, const QString &storeName);
    // Marks the object for deletion at the next save (an unsaved insert is simply dropped).
    void deleteObject(const ManagedObjectPtr &object);
    // The object with the ID, read from its store; nullptr when it does not exist (any more).
    ManagedObjectPtr existingObject(const ObjectId &id);

    // Throw UnknownEntity/UnknownAttribute/InvalidValue/FetchFailed.
    std::vector<ManagedObjectPtr> fetch(const FetchRequest &request);
    // One map per row: attribute name -> value; attributes without a value are absent.
    std::vector<QVariantMap> fetchDictionaries(const FetchRequest &request);
    int count(const FetchRequest &request);

    bool hasChanges() const;
    // Writes every pending change, each store in one transaction, with one history transaction per
    // store touched. On failure every store is rolled back, the pending changes stay pending and
    // SaveFailed is thrown. Nothing pending: nothing written, no history.
    void save();
    // Drops every pending change: inserts are forgotten, changes and deletions undone.
    void rollback();
    // Runs the block and saves in one write transaction: what the block fetches is the newest
    // committed state and no other writer commits before the save, so a change worked out from
    // a value read (a counter, the next number of a sequence) is never lost or given twice. On
    // failure nothing is written, every pending change is rolled back and the error rethrown.
    void performWriteTransaction(const std::function<void()> &block);

    // Deletes straight in the stores; returns the IDs of the deleted objects. Objects of this
    // context that were deleted are marked deleted. Throws SaveFailed (nothing deleted then).
    std::vector<ObjectId> execute(const BatchDeleteRequest &request);

    // Every history transaction of every store strictly after the date, oldest first.
    std::vector<HistoryTransaction> historyTransactions(const QDateTime &after);
    std::vector<HistoryTransaction> historyTransactionsAfterMicroseconds(qint64 after);

    // Runs the block on the calling thread while no other block of this context runs.
    void performAndWait(const std::function<void()> &block);

private:
    friend class ManagedObject;
    void noteChanged(const ManagedObjectPtr &object);
    void registerObject(const ManagedObjectPtr &object);
    ManagedObjectPtr registeredObject(const ObjectId &id) const;
    void forgetObject(const ObjectId &id);
    void requireOwn(const ManagedObjectPtr &object) const;
    ManagedObjectPtr materialize(const EntityDescription &entity, ObjectId id,
                                 std::vector<QVariant> values);
    void sweepRegistry();

    std::shared_ptr<StoreCoordinator> m_coordinator;
    Kind m_kind;
    std::optional<QString> m_author;
    std::unordered_map<ObjectId, std::weak_ptr<ManagedObject>> m_registered;
    size_t m_sweepThreshold = 1024;
    // Pending changes keep their objects alive until saved, in the order they were first made.
    std::vector<ManagedObjectPtr> m_inserted;
    std::vector<ManagedObjectPtr> m_changed;
    std::vector<ManagedObjectPtr> m_deleted;
    std::recursive_mutex m_performMutex;
};

} // namespace platform
