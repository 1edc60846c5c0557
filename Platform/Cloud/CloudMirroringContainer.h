#pragma once

#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Cloud/CloudShare.h"
#include "Platform/Cloud/DatabaseScope.h"
#include "Platform/Persistence/ObjectId.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class CloudHooks;
class PersistentContainer;
class MirroringEngine;
class MirroringLedger;

// A store of the container that follows a database of the cloud: "cloud" follows the private
// database, "shared" the shared one. Stores not named here never leave the device.
struct MirroredStore
{
    QString storeName;
    DatabaseScope scope = DatabaseScope::privateScope;
};

// Keeps stores of a PersistentContainer in step with the cloud server: an entity E is the record
// type "CD_E", an attribute a the field "CD_a". Every process of an app-group folder makes one
// (so the share and permission questions of the store answer alike everywhere, from what the
// engine keeps in the store files, without a network call); the mirroring itself (export of local
// saves, import of the server's changes) runs in one process of the folder at a time, the one that
// holds the engine lock (startEngine()).
//
// Calls are made on the thread the container was made on (the main thread); the asynchronous ones
// are QCoro tasks that never block it on the network.
class CloudMirroringContainer : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        std::vector<MirroredStore> stores;
        // The folder whose lock file admits one engine at a time (the app-group folder).
        QString lockFolder;
        // A commit waits this long for more before it is exported.
        std::chrono::milliseconds exportDelay {150};
        // Import and export even without a notification, every so often.
        std::chrono::milliseconds backstopInterval {std::chrono::minutes(5)};
    };

    // The history author of the engine's own writes, which it never exports again.
    static QString engineAuthor();
    // The private database's zone of every object that is not in a share.
    static RecordZoneId mirroringZone();

    // The cloud container is shared: the share service reaches the server through it as well.
    CloudMirroringContainer(PersistentContainer &store, std::shared_ptr<CloudContainer> cloud,
                            Options options, QObject *parent = nullptr);
    ~CloudMirroringContainer() override;

    CloudContainer &cloudContainer() { return *m_cloud; }
    const Options &options() const { return m_options; }
    // The store's cloud hooks, answered from the share and permission data kept in the stores.
    // Install them on the PersistentContainer before it is used from other threads.
    std::shared_ptr<CloudHooks> hooks() const { return m_hooks; }

    // --- Sharing

    struct ShareResult
    {
        std::vector<ObjectId> objectIds;
        Share share;
    };
    // Shares the objects: into a new share (none given; a new zone on every call, the objects'
    // records moved there in one server call) or into an existing one the user may write to.
    // The objects keep their IDs. CloudError on failure; nothing moves then.
    QCoro::Task<ShareResult> share(std::vector<ObjectId> objects,
                                   std::optional<Share> existing = std::nullopt);
    // The shares whose zones the store holds, as last told by the server.
    QCoro::Task<std::vector<Share>> fetchShares(QString storeName);
    // The share of each of the objects that is in one; objects in no share are absent. Answered
    // from the stores; throws PersistenceError when they cannot be read.
    std::map<ObjectId, Share> fetchShares(const std::vector<ObjectId> &matching) const;
    // Saves a changed share (its title, say) and answers the share as saved, with its new change
    // tag. CloudError (serverRecordChanged when another save came first).
    QCoro::Task<Share> persistUpdatedShare(Share share, QString storeName);
    // Accepts the invitations and brings the shares' objects into the store (the shared one).
    // Answers the metadata as accepted.
    QCoro::Task<std::vector<ShareMetadata>>
    acceptShareInvitations(std::vector<ShareMetadata> metadata, QString storeName);
    // The owner deletes the zone on the server; a participant leaves the share. Either way the
    // zone's objects leave the store (without being deleted on the server by that).
    QCoro::Task<> purgeObjectsAndRecordsInZone(RecordZoneId zone, QString storeName);
    // Not in a share, or the share's owner, or an accepted read-write participant: yes. This is
    // the rule the server enforces.
    bool canUpdateRecord(const ObjectId &id) const;
    bool canDeleteRecord(const ObjectId &id) const;

    // --- The engine

    // Takes the engine lock of the folder and, when it got it, sets up (zones, the first full
    // export), then follows commits, notifications and the backstop timer until stopEngine().
    // False when another process holds the lock: this one then writes locally only.
    bool startEngine();
    void stopEngine();
    bool isEngineRunning() const;
    // Takes the engine lock for importNow/exportNow without following triggers; false when
    // another process holds it.
    bool tryTakeEngineLock();
    // One import or export now, when this process holds the engine lock (takes it for the call
    // when nobody does); answers whether it succeeded. Bounded by the timeout; a failure is
    // logged and posted as a mirroring event.
    QCoro::Task<bool> importNow(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    QCoro::Task<bool> exportNow(std::chrono::milliseconds timeout = std::chrono::seconds(30));

signals:
    // After an import wrote to a store.
    void imported();

private:
    PersistentContainer &m_store;
    std::shared_ptr<CloudContainer> m_cloud;
    Options m_options;
    std::shared_ptr<MirroringLedger> m_ledger;
    std::shared_ptr<CloudHooks> m_hooks;
    std::unique_ptr<MirroringEngine> m_engine;
};

} // namespace platform
