/*
 * Joins a local persistent store to the cloud: it owns the mirroring engine, the ledger of what is
 * mirrored where, and the hooks built on that ledger. Engine control and the permission questions
 * are passed straight on. The share operations do more: they check the store's database scope,
 * change the server first and record the outcome in the ledger afterwards, so a refused server
 * call leaves the ledger as it was. Sharing also holds the engine still, because it moves records
 * between zones that the engine reads and writes.
 */
#include "Platform/Cloud/CloudMirroringContainer.h"

#include "Platform/Cloud/CloudError.h"
#include "Platform/Cloud/MirroringEngine.h"
#include "Platform/Cloud/MirroringLedger.h"
#include "Platform/Persistence/CloudHooks.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "Platform/Persistence/PersistenceError.h"
#include "Platform/Persistence/PersistentContainer.h"

#include <QUuid>

namespace platform {

QString CloudMirroringContainer::engineAuthor()
{
    return QStringLiteral("cloud-mirroring");
}

RecordZoneId CloudMirroringContainer::mirroringZone()
{
    return RecordZoneId {RecordZoneId::mirroringZoneName()};
}

CloudMirroringContainer::CloudMirroringContainer(PersistentContainer &store,
                                                 std::shared_ptr<CloudContainer> cloud,
                                                 Options options, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_cloud(std::move(cloud))
    , m_options(std::move(options))
    , m_ledger(std::make_shared<MirroringLedger>(store))
    , m_hooks(makeMirroringHooks(m_ledger))
    , m_engine(std::make_unique<MirroringEngine>(store, *m_cloud, *m_ledger, m_options))
{
    connect(m_engine.get(), &MirroringEngine::imported, this, &CloudMirroringContainer::imported);
}

// Defaulted here, where MirroringEngine is a complete type, as deleting it through a unique_ptr
// requires.
CloudMirroringContainer::~CloudMirroringContainer() = default;

bool CloudMirroringContainer::startEngine()
{
    return m_engine->start();
}

void CloudMirroringContainer::stopEngine()
{
    m_engine->stop();
}

bool CloudMirroringContainer::tryTakeEngineLock()
{
    return m_engine->tryLock();
}

bool CloudMirroringContainer::isEngineRunning() const
{
    return m_engine->isRunning();
}

QCoro::Task<bool> CloudMirroringContainer::importNow(std::chrono::milliseconds timeout)
{
    // The flag picks the direction: true imports, false (in exportNow) exports.
    co_return co_await m_engine->runNow(true, timeout);
}

QCoro::Task<bool> CloudMirroringContainer::exportNow(std::chrono::milliseconds timeout)
{
    co_return co_await m_engine->runNow(false, timeout);
}

namespace {

CloudError notMirrored(const QString &storeName)
{
    return CloudError(CloudError::Code::invalidArguments,
                      QStringLiteral("the store \"%1\" is not mirrored").arg(storeName));
}

} // namespace

// Moves the objects' records into a share's zone, a new one or that of the existing share, and
// returns the share as the server then has it. All argument checks come before the engine is held
// or the server is called. The parameters are taken by value because the coroutine suspends and
// the caller's own may be gone by then.
QCoro::Task<CloudMirroringContainer::ShareResult>
CloudMirroringContainer::share(std::vector<ObjectId> objects, std::optional<Share> existing)
{
    if (objects.empty()) {
        throw CloudError(CloudError::Code::invalidArguments, QStringLiteral("nothing to share"));
    }
    std::optional<QString> storeName;
    for (const ObjectId &id : objects) {
        // The first object sets the store and the others must match it. An object without a store
        // name has no place in the ledger's terms and is refused too. As the list is not empty,
        // storeName holds a value after the loop.
        const std::optional<QString> name = m_ledger->storeNameOf(id);
        if (!name || (storeName && *name != *storeName)) {
            throw CloudError(CloudError::Code::invalidArguments,
                             QStringLiteral("the objects to share must be saved in one store"));
        }
        storeName = name;
    }
    const std::optional<DatabaseScope> scope = m_engine->scopeOf(*storeName);
    if (!scope) {
        throw notMirrored(*storeName);
    }
    RecordZoneId zone;
    if (existing) {
        zone = existing->zoneId();
        // The zone's owner tells the database: a share the user owns has the default owner and
        // lives in the private one, a share of somebody else in the shared one.
        const DatabaseScope shareScope
            = zone.hasDefaultOwner() ? DatabaseScope::privateScope : DatabaseScope::sharedScope;
        if (shareScope != *scope) {
            throw CloudError(CloudError::Code::invalidArguments,
                             QStringLiteral("the objects are not in the store of the share's "
                                            "database"));
        }
    } else {
        if (*scope != DatabaseScope::privateScope) {
            throw CloudError(CloudError::Code::permissionFailure,
                             QStringLiteral("new shares are made of the user's own objects"));
        }
        // Each new share gets a zone of its own, named "share-" and 32 hexadecimal digits without
        // dashes.
        zone = RecordZoneId {QStringLiteral("share-") + QUuid::createUuid().toString(QUuid::Id128)};
    }
    CloudDatabase &database = m_cloud->database(*scope);
    // From reading the objects' records to keeping where they moved, the engine of this process
    // stands still: an export in between would send a record into the zone it leaves, an import
    // would bring the moved record in as a second object.
    struct Hold
    {
        MirroringEngine &engine;
        ~Hold() { engine.endShare(); }
    };
    // The hold begins before the wait, so that no new work slips in once the running work has
    // ended. The guard then lifts it on every way out, including an exception from any of the
    // awaited calls below.
    m_engine->beginShare();
    const Hold hold {*m_engine};
    co_await m_engine->untilIdle();
    // The zone has to exist before records can be saved into it.
    if (!existing) {
        std::vector<QString> names {zone.zoneName};
        co_await database.saveZones(std::move(names));
    }

    const std::unique_ptr<ManagedObjectContext> context = m_store.newBackgroundContext();
    context->setTransactionAuthor(engineAuthor());
    std::vector<Record> saves;
    std::vector<RecordId> moves;
    std::vector<MirroredRecord> entries;
    if (!existing) {
        // The share's record goes first, which shifts the objects' answers by one place; the index
        // below allows for it.
        saves.push_back(Share::forZone(zone).record);
    }
    for (const ObjectId &id : objects) {
        const ManagedObjectPtr object = context->existingObject(id);
        // Thrown while the lists are still being built, so one vanished object means that no
        // record has moved.
        if (!object) {
            throw CloudError(CloudError::Code::unknownItem,
                             QStringLiteral("an object to share no longer exists"));
        }
        std::optional<MirroredRecord> entry = m_ledger->record(*storeName, id);
        MirroredRecord moved;
        // A mirrored object keeps its record name in the new zone; one not yet in the ledger gets
        // a fresh upper-case UUID.
        moved.recordName = entry ? entry->recordName
                                 : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        moved.zone = zone;
        // The old copy is deleted only if it is in another zone and has a change tag, the sign
        // that the server stored it. A record already in the share's zone is just saved over;
        // deleting it too would undo the save.
        if (entry && entry->zone != zone && entry->changeTag) {
            moves.push_back(RecordId {entry->recordName, entry->zone});
        }
        Record record(MirroringEngine::recordType(object->entityName()),
                      RecordId {moved.recordName, zone});
        record.setFields(MirroringEngine::fieldsOf(*object));
        saves.push_back(std::move(record));
        entries.push_back(std::move(moved));
    }
    // The records move in one call: saved into the share's zone, deleted from where they were.
    const CloudDatabase::Modification answer = co_await database.modifyRecords(
        std::move(saves), std::move(moves), CloudDatabase::SavePolicy::allKeys);
    m_engine->noteShared();
    Share share = co_await database.fetchShare(zone);
    // Position of the first object in the answer: for a new share of objects a and b the answer is
    // share, a, b, so a is at 1; with an existing share it is at 0.
    const std::size_t first = existing ? 0 : 1;
    // The new places of all objects and the share itself are written in one write scope.
    m_store.performWriteScope([&] {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            MirroredRecord &entry = entries[i];
            // An object the answer does not cover is still entered with its new zone, but without
            // a change tag.
            if (first + i < answer.saved.size()) {
                entry.changeTag = answer.saved[first + i].changeTag();
                entry.lastKnownFields = answer.saved[first + i].fields();
            }
            m_ledger->setRecord(*storeName, objects[i], entry);
        }
        std::optional<MirroredZone> known = m_ledger->zone(*storeName, zone);
        // A zone already in the ledger keeps its other values and only has its share replaced; a
        // new one starts with those values empty.
        MirroredZone updated = known.value_or(MirroredZone {zone, std::nullopt, std::nullopt});
        updated.share = share;
        m_ledger->setZone(*storeName, updated);
    });
    // The list is moved out only now, since the ledger loop still indexes it.
    co_return ShareResult {std::move(objects), std::move(share)};
}

// Answers from the ledger without asking the server, so it gives the shares as last recorded here.
// A store that is not mirrored is an error rather than an empty list.
QCoro::Task<std::vector<Share>> CloudMirroringContainer::fetchShares(QString storeName)
{
    if (!m_engine->scopeOf(storeName)) {
        throw notMirrored(storeName);
    }
    std::vector<Share> shares;
    for (const MirroredZone &zone : m_ledger->zones(storeName)) {
        if (zone.share) {
            shares.push_back(*zone.share);
        }
    }
    co_return shares;
}

std::map<ObjectId, Share>
CloudMirroringContainer::fetchShares(const std::vector<ObjectId> &matching) const
{
    std::map<ObjectId, Share> shares;
    for (const ObjectId &id : matching) {
        // An object without a share is left out of the map, so a missing key means not shared.
        if (std::optional<Share> share = m_ledger->shareOf(id)) {
            shares.emplace(id, std::move(*share));
        }
    }
    return shares;
}

// Saves under the default policy, unlike share(): if the server's record has changed since this
// share was read, the call fails with serverRecordChanged instead of overwriting it.
QCoro::Task<Share> CloudMirroringContainer::persistUpdatedShare(Share share, QString storeName)
{
    const std::optional<DatabaseScope> scope = m_engine->scopeOf(storeName);
    if (!scope) {
        throw notMirrored(storeName);
    }
    CloudDatabase &database = m_cloud->database(*scope);
    std::vector<Record> saves {share.record};
    const CloudDatabase::Modification answer
        = co_await database.modifyRecords(std::move(saves), std::vector<RecordId>());
    Share saved = share;
    // With an empty answer the record keeps its old tag and so counts as not saved below.
    if (!answer.saved.empty()) {
        saved.record = answer.saved.front();
    }
    // An answer with the tag the share had is a persist that did not take: the server still has
    // the old share, and so does the ledger, which every process reads.
    const bool took = saved.record.changeTag() != share.record.changeTag();
    // If tag "5" comes back as "6", the ledger takes the new share; if it comes back as "5", or
    // the zone is not in the ledger, nothing is written. The caller gets the answer in each case
    // and can compare the tags itself.
    if (std::optional<MirroredZone> zone = m_ledger->zone(storeName, share.zoneId());
        took && zone) {
        zone->share = saved;
        m_ledger->setZone(storeName, *zone);
    }
    co_return saved;
}

QCoro::Task<std::vector<ShareMetadata>>
CloudMirroringContainer::acceptShareInvitations(std::vector<ShareMetadata> metadata,
                                                QString storeName)
{
    // A store that is not mirrored has no scope, which also differs from sharedScope, so it is
    // refused here as well.
    if (m_engine->scopeOf(storeName) != DatabaseScope::sharedScope) {
        throw CloudError(CloudError::Code::invalidArguments,
                         QStringLiteral("invitations are accepted into the shared store"));
    }
    std::vector<ShareMetadata> accepted;
    // Invitations are accepted one after another. If one fails, those before it stay accepted and
    // in the ledger, but the import below does not run.
    for (const ShareMetadata &invitation : metadata) {
        ShareMetadata done = co_await m_cloud->acceptShare(invitation.invitationToken);
        // Only an unknown zone is entered, so accepting again does not wipe what the ledger holds
        // for it.
        if (!m_ledger->zone(storeName, done.zoneId)) {
            m_ledger->setZone(storeName, MirroredZone {done.zoneId, std::nullopt, std::nullopt});
        }
        accepted.push_back(std::move(done));
    }
    // The share's objects come in now where this process mirrors; elsewhere the mirroring
    // process learns of the acceptance from the server's zone feed.
    co_await m_engine->runNow(true, std::chrono::seconds(30));
    // The import's result is not looked at: the invitations count as accepted even if it did not
    // finish in its 30 seconds.
    co_return accepted;
}

QCoro::Task<> CloudMirroringContainer::purgeObjectsAndRecordsInZone(RecordZoneId zone,
                                                                    QString storeName)
{
    const std::optional<DatabaseScope> scope = m_engine->scopeOf(storeName);
    if (!scope) {
        throw notMirrored(storeName);
    }
    try {
        if (*scope == DatabaseScope::privateScope) {
            // The user's own unshared objects are mirrored in this zone, and deleting it would
            // take all their records along. The exception passes through the catch below, which
            // rethrows every code but zoneNotFound.
            if (zone == mirroringZone()) {
                throw CloudError(CloudError::Code::invalidArguments,
                                 QStringLiteral("the mirroring zone is not purged"));
            }
            std::vector<RecordZoneId> zones {zone};
            co_await m_cloud->privateCloudDatabase().deleteZones(std::move(zones));
        } else {
            co_await m_cloud->leaveShare(zone);
        }
    } catch (const CloudError &error) {
        // Gone already on the server: what is left to do is here.
        if (error.code() != CloudError::Code::zoneNotFound) {
            throw;
        }
    }
    // Comes last on purpose: if the server cannot be reached or refuses, the exception leaves the
    // local objects in place and the purge can be tried again.
    m_engine->removeZoneLocally(storeName, zone);
}

bool CloudMirroringContainer::canUpdateRecord(const ObjectId &id) const
{
    // Goes through the same hooks object as canDeleteRecord, so both answers rest on the ledger
    // and need no server call.
    return m_hooks->canUpdateRecord(id);
}

bool CloudMirroringContainer::canDeleteRecord(const ObjectId &id) const
{
    return m_hooks->canDeleteRecord(id);
}

} // namespace platform
