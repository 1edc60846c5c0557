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

    // History older than this is removed whenever the stores are loaded.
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

    std::vector<HistoryTransaction> history(qint64 afterMicroseconds);
    void purgeHistory(qint64 beforeMicroseconds);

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
    void openStore(int index);
    void ensureSchema(int index);
    void writeTransaction(const std::function<void(PendingHistory &)> &work,
                          const std::optional<QString> &author);
    bool deleteRow(int store, const ObjectId &id, PendingHistory &pending);
    void purgeStore(int store, qint64 beforeMicroseconds);
    void writeHistory(const PendingHistory &pending, const std::optional<QString> &author);
    void close();

    ManagedObjectModel m_model;
    std::vector<StoreDescription> m_descriptions;
    std::vector<PersistentStore> m_stores;
    std::unique_ptr<SqliteConnection> m_connection;
    std::function<void()> m_commitListener;
    mutable std::mutex m_mutex;
};

} // namespace platform
