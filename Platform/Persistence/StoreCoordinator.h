#pragma once

#include "Platform/Persistence/BatchDeleteRequest.h"
#include "Platform/Persistence/FetchRequest.h"
#include "Platform/Persistence/HistoryTransaction.h"
#include "Platform/Persistence/ManagedObjectModel.h"
#include "Platform/Persistence/ObjectId.h"
#include "Platform/Persistence/PersistentStore.h"
#include "Platform/Persistence/StoreDescription.h"

#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

class SqliteConnection;

// The SQL side of a container: one connection with every store attached as its own schema, so a
// fetch over the union of the stores is one statement, and one write transaction locks every store
// of the container. That lock is what keeps history timestamps strictly increasing across stores
// and processes: each commit takes the newest timestamp of all stores while holding it.
// Thread-safe; every call holds the coordinator's mutex.
class StoreCoordinator
{
public:
    struct Row
    {
        ObjectId id;
        std::vector<QVariant> values;
    };
    struct Insert
    {
        const EntityDescription *entity = nullptr;
        int storeIndex = 0;
        const std::vector<QVariant> *values = nullptr; // normalized, one per attribute
    };
    struct Update
    {
        ObjectId id;
        std::vector<std::pair<int, QVariant>> values; // changed attributes only
    };
    struct SaveResult
    {
        std::vector<ObjectId> insertedIds; // in the order of the inserts
        std::vector<bool> updateApplied; // false: the row was gone
    };

    StoreCoordinator(ManagedObjectModel model, std::vector<StoreDescription> descriptions);
    ~StoreCoordinator();

    // History older than this is removed when the stores are loaded and no other process is
    // writing.
    static std::chrono::hours historyRetention() { return std::chrono::hours(24 * 30); }

    void load();
    bool isLoaded() const;
    const ManagedObjectModel &model() const { return m_model; }
    const std::vector<PersistentStore> &stores() const { return m_stores; }
    int storeIndexByName(const QString &name) const;
    int storeIndexByIdentifier(const QString &identifier) const;
    // Called after every commit of this container (to wake the remote-change poller).
    void setCommitListener(std::function<void()> listener);

    std::vector<Row> fetchRows(const FetchRequest &request);
    std::vector<QVariantMap> fetchDictionaries(const FetchRequest &request);
    int count(const FetchRequest &request);
    std::optional<std::vector<QVariant>> readRow(const ObjectId &id);

    SaveResult save(const std::vector<Insert> &inserts, const std::vector<Update> &updates,
                    const std::vector<ObjectId> &deletes, const std::optional<QString> &author);
    std::vector<ObjectId> batchDelete(const BatchDeleteRequest &request,
                                      const std::optional<QString> &author);
    // Runs the work inside one write transaction of every store: what it reads is the newest
    // committed state, and no other connection commits until it ends, so a value written from a
    // value read (a counter) is never lost. Saves and batch deletes inside become part of it;
    // the commit listener is told once, at the end. A throw rolls everything back and is
    // rethrown. Other threads wait until the work ends.
    void writeScope(const std::function<void()> &work);

    std::vector<HistoryTransaction> history(qint64 afterMicroseconds);
    void purgeHistory(qint64 beforeMicroseconds);

    // Text values of clients by kind and key, in a store's own file; a write inside a write
    // scope commits with it.
    static QString historyPinKind() { return QStringLiteral("_history_pin"); }
    std::optional<QString> bookkeepingValue(int store, const QString &kind, const QString &key);
    std::vector<std::pair<QString, QString>> bookkeepingValues(int store, const QString &kind);
    void setBookkeepingValue(int store, const QString &kind, const QString &key,
                             const std::optional<QString> &value);
    std::optional<qint64> historyPurgedThrough(int store);

private:
    struct PendingChange
    {
        int type;
        QString entity;
        qint64 rowId;
    };
    using PendingHistory = std::vector<std::vector<PendingChange>>;

    void requireLoaded() const;
    QString schema(int storeIndex) const;
    QString table(int storeIndex, const QString &entity) const;
    std::vector<int> affectedStores(const FetchRequest &request) const;
    struct SchemaState
    {
        int version = 0;
        QString identifier;
        bool current = false; // nothing to create or upgrade
    };
    void openStore(int index);
    void switchToWal(int index);
    // Reads the store's tables without a write lock; throws ForeignStore or NewerModelVersion.
    SchemaState inspectSchema(int index);
    void ensureSchema(int index);
    void purgeOldHistoryIfUnlocked();
    void writeTransaction(const std::function<void(PendingHistory &)> &work,
                          const std::optional<QString> &author);
    bool deleteRow(int store, const ObjectId &id, PendingHistory &pending);
    void purgeStore(int store, qint64 beforeMicroseconds);
    qint64 purgeLimit(int store, qint64 beforeMicroseconds);
    void writeHistory(const PendingHistory &pending, const std::optional<QString> &author);
    void close();

    ManagedObjectModel m_model;
    std::vector<StoreDescription> m_descriptions;
    std::vector<PersistentStore> m_stores;
    std::unique_ptr<SqliteConnection> m_connection;
    std::function<void()> m_commitListener;
    std::chrono::milliseconds m_busyTimeout {0};
    int m_scopeDepth = 0;
    bool m_scopeCommitted = false;
    // Recursive: a write scope holds it while the work calls back into the coordinator.
    mutable std::recursive_mutex m_mutex;
};

} // namespace platform
