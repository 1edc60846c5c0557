#pragma once

#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Cloud/CloudMirroringContainer.h"
#include "Platform/Cloud/MirroringLedger.h"
#include "Platform/Persistence/CloudMirroringEvent.h"
#include "Platform/Persistence/ManagedObject.h"
#include "Platform/Persistence/PersistentContainer.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace platform {

class ManagedObjectContext;

// The export and import of the mirroring, in the one process of a folder that holds the engine
// lock. Work is done one piece at a time on the container's thread: a setup, then imports and
// exports as commits, notifications and the backstop timer ask for them; a failed piece is tried
// again with a growing pause.
class MirroringEngine : public QObject
{
    Q_OBJECT
public:
    MirroringEngine(PersistentContainer &store, CloudContainer &cloud, MirroringLedger &ledger,
                    CloudMirroringContainer::Options options);
    ~MirroringEngine() override;

    bool start();
    void stop();
    bool isRunning() const { return m_running; }
    bool holdsLock() const { return m_lockFd >= 0; }
    bool tryLock();

    QCoro::Task<bool> runNow(bool import, std::chrono::milliseconds timeout);
    void requestExport();
    void requestImport();

    // An object's record: type "CD_" + entity, a field "CD_" + attribute for every attribute
    // that has a value.
    static QString recordType(const QString &entityName);
    static std::map<QString, FieldValue> fieldsOf(const ManagedObject &object);
    // The database a store follows; nothing for a store that is not mirrored.
    std::optional<DatabaseScope> scopeOf(const QString &storeName) const;
    std::optional<QString> storeFor(DatabaseScope scope) const;

    // Removes the zone's objects from the store and forgets the zone, without touching the server.
    void removeZoneLocally(const QString &storeName, const RecordZoneId &zone);

    // Told by the share operations: records of the store moved to another zone.
    void noteShared() { ++m_shares; }
    // A share operation of this process holds the engine between pieces of work, so no export
    // names or sends, and no import writes, an object whose record the share moves meanwhile.
    // untilIdle() waits for the piece in progress; the work asked for meanwhile runs after
    // endShare().
    void beginShare() { ++m_sharing; }
    QCoro::Task<> untilIdle();
    void endShare();

    void post(CloudMirroringEvent::Type type, const QString &storeName, const QDateTime &start,
              std::optional<QString> error);

signals:
    void imported();
    void workFinished();

private:
    struct Outgoing
    {
        ObjectId id;
        Record record;
        std::map<QString, FieldValue> localFields; // as read when the record was made
        MirroredRecord entry;
        bool merged = false;
    };
    struct OutgoingDelete
    {
        ObjectId id;
        MirroredRecord entry;
    };
    struct Report
    {
        QStringList problems;
    };

    QCoro::Task<> drain();
    QCoro::Task<> setUp();
    QCoro::Task<> exportStore(const MirroredStore &mirrored, Report &report);
    QCoro::Task<> sendZone(const MirroredStore &mirrored, RecordZoneId zone,
                           std::vector<Outgoing> saves, std::vector<OutgoingDelete> deletes,
                           Report &report, std::optional<qint64> completes);
    // Inside a write scope: the history up to the position is exported.
    void writePosition(const QString &storeName, qint64 position);
    QCoro::Task<> mergeConflicts(CloudDatabase &database, std::vector<Outgoing> &saves,
                                 std::vector<ObjectId> &deletedThere);
    QCoro::Task<> putBack(const MirroredStore &mirrored, CloudDatabase &database,
                          std::vector<Outgoing> &saves, std::vector<OutgoingDelete> &deletes,
                          Report &report);
    QCoro::Task<> importStore(const MirroredStore &mirrored);
    QCoro::Task<bool> importZone(const MirroredStore &mirrored, MirroredZone zone);

    ManagedObjectContext &context();
    void resetContext();
    const EntityDescription *entityForType(const QString &type) const;
    // Writes the server's fields into the object, but not the attributes in keep; a field of the
    // wrong type is logged and left out.
    void applyFields(ManagedObject &object, const std::map<QString, FieldValue> &fields,
                     const std::set<QString> &keep);
    std::set<QString> locallyChanged(const ManagedObject &object,
                                     const MirroredRecord &entry) const;
    void scheduleRetry();
    void noteAccountRefused();
    void armExportTimer();

    PersistentContainer &m_store;
    CloudContainer &m_cloud;
    MirroringLedger &m_ledger;
    CloudMirroringContainer::Options m_options;
    std::unique_ptr<ManagedObjectContext> m_context;
    int m_lockFd = -1;
    bool m_running = false;
    bool m_draining = false;
    bool m_setUp = false;
    bool m_wantImport = false;
    bool m_wantExport = false;
    quint64 m_importRequested = 0;
    quint64 m_importDone = 0;
    quint64 m_exportRequested = 0;
    quint64 m_exportDone = 0;
    bool m_lastImportOk = false;
    bool m_lastExportOk = false;
    int m_failures = 0;
    // The last import was refused because the account is not available (until one succeeds).
    bool m_accountHeld = false;
    quint64 m_shares = 0;
    int m_sharing = 0;
    QTimer m_exportTimer;
    QTimer m_backstopTimer;
    QTimer m_retryTimer;
    QTimer m_lockTimer;
    std::optional<PersistentContainer::ObserverId> m_commitObserver;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace platform
