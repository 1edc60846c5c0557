/*
 * Creates, renames, fills, accepts and deletes the cloud shares of snippets, and answers who owns
 * a snippet or may change it. Local records come from the view context of the CoreDatabase, share
 * operations go through m_sharing, and direct server reads use m_cloud with the record scan
 * functions. Share titles are also remembered in the settings under their zone name, and
 * decorated() fills them into shares that lack one. Records are saved before their object ids go
 * to m_sharing, and a changed share is written back to the store that holds it.
 */
#include "Quillary/Cloud/CloudKitShareService.h"

#include "Quillary/Cloud/CloudKitContainer.h"
#include "Quillary/Cloud/CloudKitRecordScans.h"
#include "Quillary/Cloud/CloudKitShareServiceError.h"
#include "Quillary/Cloud/CloudSharingContainerProtocol.h"
#include "Quillary/Cloud/MirroringSharingContainer.h"
#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppError.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/AssetCatalog.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"

#include "Platform/Analytics/Analytics.h"
#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Cloud/CloudMirroringContainer.h"
#include "Platform/Persistence/ManagedObjectContext.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QUuid>

#include <set>

namespace quillary {

using platform::PersistentStore;
using platform::Share;

namespace {

const AppLogger &logger()
{
    return AppLogger::cloud();
}

QString describe(std::exception_ptr error)
{
    return AlertService::localizedDescription(error);
}

// Rethrowing is the way to get at the exception behind the pointer. A std::exception is recorded
// as it is, anything else as an unknown AppError with its description. The pointer must not be
// null, which holds for callers that take it from current_exception inside a catch block.
void recordError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        AppLogger::record(exception);
    } catch (...) {
        AppLogger::record(AppError::unknown(describe(error)));
    }
}

// A line of its own in the crash-report log, masked like every line that goes there.
void crashLogLine(const QString &line)
{
    // The share entry writes nothing to this log, and without a shared analytics object the line
    // is dropped.
    if (AppLogger::variant() == AppLogger::Variant::shareEntry) {
        return;
    }
    if (const auto sdk = platform::Analytics::shared()) {
        sdk->log(AppLogger::redact(line));
    }
}

// Looser than RecordZoneIdLess: zone "z" of owner "x" matches "z" of the default owner, but not
// "z" of owner "y". Two named owners can thus both match the default one without matching each
// other, so this test must not serve as the key comparison of a set or map.
bool sameZone(const platform::RecordZoneId &a, const platform::RecordZoneId &b)
{
    // Answers about own zones may name the owner or stand for them with the default owner.
    return a.zoneName == b.zoneName
        && (a.ownerName == b.ownerName || a.hasDefaultOwner() || b.hasDefaultOwner());
}

// The id of the private copy of someone else's snippet: new, and the same on every attempt, so a
// repeated copy finds the one it made.
QString copyId(const platform::RecordZoneId &zone, const QString &sourceId)
{
    // A version 5 UUID is a hash of a namespace and a name, here for example the text
    // "owner/zone/S1". Changing the namespace, the separators or the upper case would give other
    // ids, and copies made earlier would no longer be found.
    static const QUuid copies = QUuid::fromString(u"6f1d3c0e-8a51-4b7e-9c2a-5d0e7b3f4a19");
    return QUuid::createUuidV5(copies, zone.ownerName + u'/' + zone.zoneName + u'/' + sourceId)
        .toString(QUuid::WithoutBraces)
        .toUpper();
}

} // namespace

// Both pointers may be null: without a settings repository titles are neither read nor stored, and
// without a sharing container the service counts as not cloud backed.
CloudKitShareService::CloudKitShareService(
    CoreDatabase &coreDatabase, std::shared_ptr<SettingsRepositoryProtocol> settingsRepository,
    Collaborators collaborators)
    : m_coreDatabase(coreDatabase)
    , m_settingsRepository(std::move(settingsRepository))
    , m_sharing(std::move(collaborators.sharing))
    , m_cloud(collaborators.cloud)
{ }

CloudKitShareService::~CloudKitShareService() = default;

std::shared_ptr<CloudKitShareService>
CloudKitShareService::forDatabase(CoreDatabase &coreDatabase,
                                  std::shared_ptr<SettingsRepositoryProtocol> settingsRepository)
{
    platform::CloudMirroringContainer *mirroring = coreDatabase.mirroringContainer();
    // The mirroring's own container is preferred, so that direct record queries ask the same cloud
    // the mirroring writes to; the process-wide container stands in when there is no mirroring.
    platform::CloudContainer &cloud = mirroring ? mirroring->cloudContainer() : cloudContainer();
    return std::make_shared<CloudKitShareService>(
        coreDatabase, std::move(settingsRepository),
        Collaborators {std::make_shared<MirroringSharingContainer>(mirroring), cloud});
}

std::optional<QByteArray> CloudKitShareService::thumbnailData()
{
    // The static is filled on the first call and then kept, also when it is empty: a missing or
    // unreadable icon is not tried again, and its absence is reported once.
    static const std::optional<QByteArray> png = []() -> std::optional<QByteArray> {
        const std::optional<QString> path = AssetCatalog::imagePath(QStringLiteral("quillaryIcon"));
        if (!path) {
            AssetCatalog::reportMissingImage(QStringLiteral("quillaryIcon"));
            return std::nullopt;
        }
        QImage image;
        if (path->endsWith(QStringLiteral(".svg"))) {
            QSvgRenderer renderer(*path);
            if (!renderer.isValid()) {
                return std::nullopt;
            }
            // An SVG has to be given a pixel size before it can be drawn. A new QImage holds
            // undefined pixels, so it is cleared to transparent first; other image formats keep
            // their own size.
            image = QImage(256, 256, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            // The painter must be finished before the image is saved, which the end of this block
            // takes care of.
            QPainter painter(&image);
            renderer.render(&painter);
        } else if (!image.load(*path)) {
            return std::nullopt;
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
            return std::nullopt;
        }
        return bytes;
    }();
    return png;
}

// An entry is empty when the database has no such store, so callers test each one. The order
// matters: store() returns the first match, and fetchShares lists the shares of the cloud store
// before those of the shared store.
std::vector<std::optional<PersistentStore>> CloudKitShareService::cloudStores() const
{
    std::vector<std::optional<PersistentStore>> stores;
    stores.push_back(m_coreDatabase.cloudStore());
    stores.push_back(m_coreDatabase.sharedStore());
    return stores;
}

bool CloudKitShareService::isCloudBacked() const
{
    return m_sharing && m_sharing->isCloudBacked();
}

// Without a cloud this answers empty even for stored snippets. Code that must see them regardless,
// such as hasPermission, calls fetchStoredSnippets directly.
std::vector<DbSnippet> CloudKitShareService::fetchSnippets(const QStringList &ids)
{
    if (!isCloudBacked()) {
        return {};
    }
    return fetchStoredSnippets(ids);
}

std::vector<DbSnippet> CloudKitShareService::fetchStoredSnippets(const QStringList &ids)
{
    if (ids.isEmpty()) {
        return {};
    }
    QVariantList values;
    for (const QString &id : ids) {
        values.append(id);
    }
    platform::FetchRequest request = DbSnippet::fetchRequest();
    request.predicate = platform::Predicate::in(DbSnippet::Keys::id(), values);
    std::vector<DbSnippet> records;
    // Ids that are not stored are simply absent, so the result can be shorter than the list of
    // ids, and nothing here puts it in the order of that list.
    for (auto &object : m_coreDatabase.viewContext().fetch(request)) {
        records.emplace_back(std::move(object));
    }
    return records;
}

// For callers that may treat a failed read like a missing snippet; the error is neither logged nor
// passed on.
std::vector<DbSnippet> CloudKitShareService::fetchSnippetsOrNone(const QStringList &ids)
{
    try {
        return fetchSnippets(ids);
    } catch (const std::exception &) {
        return {};
    }
}

// Finds the store that holds a share by listing the shares of each store. It uses m_sharing
// unchecked, so isCloudBacked() must be true before the call.
QCoro::Task<std::optional<PersistentStore>> CloudKitShareService::store(Share share)
{
    // (Ranges are named locals: GCC 12 ends a range-for's temporary at the first suspension.)
    const std::vector<std::optional<PersistentStore>> candidates = cloudStores();
    for (const std::optional<PersistentStore> &candidate : candidates) {
        if (!candidate) {
            continue;
        }
        std::vector<Share> shares;
        try {
            shares = co_await m_sharing->fetchShares(*candidate);
        } catch (const std::exception &) {
            // A store that cannot be read is passed over so that the other can still match. An
            // empty answer therefore means "not found" or "could not be asked".
            continue;
        }
        for (const Share &held : shares) {
            // The record name alone does not tell shares apart: acceptInvitation builds a share id
            // from the fixed Share::recordName() and the zone. The zone has to match as well.
            if (held.record.recordId().recordName == share.record.recordId().recordName
                && sameZone(held.zoneId(), share.zoneId())) {
                co_return candidate;
            }
        }
    }
    co_return std::nullopt;
}

std::map<QString, QString> CloudKitShareService::rememberedTitles() const
{
    return m_settingsRepository ? m_settingsRepository->createdCloudKitShares()
                                : std::map<QString, QString>();
}

void CloudKitShareService::storeTitles(const std::map<QString, QString> &titles)
{
    if (m_settingsRepository && !m_settingsRepository->setCreatedCloudKitShares(titles)) {
        // A failed write is only logged, so an operation that has already changed the share still
        // counts as done.
        logger().error(QStringLiteral("Could not store share titles: ")
                       + m_settingsRepository->lastError());
    }
}

void CloudKitShareService::rememberTitle(const QString &title, const Share &share)
{
    if (!m_settingsRepository) {
        return;
    }
    // The settings hold one map for all shares, so it is read, changed and written back whole.
    // There is no await between the read and the write where another coroutine of this thread
    // could step in.
    std::map<QString, QString> titles = rememberedTitles();
    titles[share.zoneId().zoneName] = title;
    storeTitles(titles);
}

void CloudKitShareService::forgetTitle(const Share &share)
{
    if (!m_settingsRepository) {
        return;
    }
    std::map<QString, QString> titles = rememberedTitles();
    // The settings are written only when there was an entry to remove.
    if (titles.erase(share.zoneId().zoneName) > 0) {
        storeTitles(titles);
    }
}

// Works on its own copy, so nothing reaches the server or the store unless the caller persists the
// result.
Share CloudKitShareService::decorated(Share share) const
{
    // Both title fields must be present. If one is missing and the settings remember "Work" for
    // the zone, both become "Work"; without a remembered title the record stays as it is.
    const bool titled
        = share.record.value(Share::shareTitleKey()) && share.record.value(Share::titleKey());
    if (!titled && m_settingsRepository) {
        const std::map<QString, QString> titles = rememberedTitles();
        if (const auto found = titles.find(share.zoneId().zoneName); found != titles.end()) {
            share.record.setValue(Share::shareTitleKey(), found->second);
            share.record.setValue(Share::titleKey(), found->second);
        }
    }
    if (!share.record.value(Share::thumbnailKey())) {
        if (const std::optional<QByteArray> png = thumbnailData()) {
            share.record.setValue(Share::thumbnailKey(), *png);
        }
    }
    return share;
}

// Unlike decorated(), this overwrites what the share carries. When no icon can be made, the old
// thumbnail is removed rather than kept.
void CloudKitShareService::setTitleAndThumbnail(Share &share, const QString &title)
{
    share.record.setValue(Share::shareTitleKey(), title);
    share.record.setValue(Share::titleKey(), title);
    if (const std::optional<QByteArray> png = thumbnailData()) {
        share.record.setValue(Share::thumbnailKey(), *png);
    } else {
        share.record.removeValue(Share::thumbnailKey());
    }
}

// Judges success by the change tag, since a share that was really written comes back with a new
// one. Sent with tag "a" and returned with "b", it is done; returned with "a", it is sent once
// more, and a second "a" ends in shareNotPersisted. An exception from the sharing container passes
// through at once, without a retry.
QCoro::Task<Share> CloudKitShareService::persistShareWithRetry(Share share, PersistentStore store)
{
    const Share first = co_await m_sharing->persistUpdatedShare(share, store);
    if (first.record.changeTag() != share.record.changeTag()) {
        co_return first;
    }
    const QString notPersisted = QStringLiteral("Could not persist updated share");
    logger().error(notPersisted, true);
    AppLogger::record(AppError::unknown(notPersisted));
    // The share parameter is left untouched by the first attempt, so the second sends the same
    // content and is compared with the same original tag.
    const Share second = co_await m_sharing->persistUpdatedShare(share, store);
    if (second.record.changeTag() != share.record.changeTag()) {
        logger().error(QStringLiteral("Second attempt to persist updated share succeeded"), true);
        co_return second;
    }
    logger().fault(QStringLiteral("Second attempt to persist updated share also failed"), true);
    // The share on the server is still the old one; a caller must not report the change done.
    throw CloudKitShareServiceError::shareNotPersisted();
}

// Saves the snippets, makes a new share for them, then writes title and thumbnail in a separate
// step. An empty result means there is no cloud; failures are thrown.
QCoro::Task<std::optional<Share>> CloudKitShareService::createShare(std::vector<DbSnippet> snippets,
                                                                    QString title)
{
    if (!isCloudBacked()) {
        co_return std::nullopt;
    }
    // Taken once, so all snippets of the share get the same timestamp.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<platform::ObjectId> objects;
    for (DbSnippet &record : snippets) {
        record.setVersion(record.version() + 1);
        record.setCloudTimestamp(now);
    }
    // The raised versions and timestamps are saved before the sharing container is given the
    // objects.
    m_coreDatabase.viewContext().save();
    for (const DbSnippet &record : snippets) {
        objects.push_back(record.objectId());
    }
    // The empty second argument asks for a new share; addSnippets passes an existing one here.
    Share share = co_await m_sharing->shareObjects(objects, std::nullopt);
    logger().info(QStringLiteral("Created share: ") + share.zoneId().zoneName);
    setTitleAndThumbnail(share, title);
    // Remembered before the share is persisted: if that step throws, the share already exists, and
    // decorated() can still show its title.
    rememberTitle(title, share);
    const std::optional<PersistentStore> cloudStore = m_coreDatabase.cloudStore();
    // Without a cloud store to write to, the title lives only in the returned object and in the
    // settings.
    if (!cloudStore) {
        co_return share;
    }
    try {
        // The await has to stand inside the try block, as the exception of the task surfaces
        // there. The catch logs and rethrows but does not take back the share made above.
        co_return co_await persistShareWithRetry(share, *cloudStore);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        logger().error(QStringLiteral("Could not persist share data: ") + describe(error), true);
        recordError(error);
        throw;
    }
}

// Each snippet is replaced by a fresh record in the store of the share before it is shared, so
// object ids held from before the call no longer name the current records.
QCoro::Task<void> CloudKitShareService::addSnippets(std::vector<SnippetEntity> snippets,
                                                    Share share)
{
    if (!isCloudBacked()) {
        co_return;
    }
    const std::optional<PersistentStore> target = co_await store(share);
    std::vector<platform::ObjectId> objects;
    for (const SnippetEntity &snippet : snippets) {
        const std::optional<DbSnippet> made = co_await recreateRecord(snippet, target);
        // Snippets that are not stored, or could not be read, are skipped; if none is left, the
        // sharing container is not called.
        if (made) {
            objects.push_back(made->objectId());
        }
    }
    if (!objects.empty()) {
        co_await m_sharing->shareObjects(objects, share);
    }
}

// Replaces the stored record of a snippet with a new one, optionally in another store. The values
// come from the entity passed in, not from the stored record, so the caller's entity must be up to
// date.
QCoro::Task<std::optional<DbSnippet>>
CloudKitShareService::recreateRecord(SnippetEntity snippet, std::optional<PersistentStore> store)
{
    // Looked up before the new record is made, so that the record deleted below is the old one and
    // not its replacement.
    const std::vector<DbSnippet> found = fetchSnippetsOrNone(QStringList {snippet.id});
    if (found.empty()) {
        co_return std::nullopt;
    }
    platform::ManagedObjectContext &context = m_coreDatabase.viewContext();
    DbSnippet made = snippet.makeDbSnippet(context);
    made.setVersion(made.version() + 1);
    context.deleteObject(found.front().object());
    // The store is assigned before the save that first writes the new record. That one save also
    // covers the deletion of the old record.
    if (store) {
        context.assign(made.object(), store->name());
    }
    context.save();
    co_return made;
}

// The share with remembered title and thumbnail filled in. Use heldShare to learn what the record
// itself carries.
std::optional<Share> CloudKitShareService::share(const SnippetEntity &snippet)
{
    std::optional<Share> found = heldShare(snippet);
    if (!found) {
        return std::nullopt;
    }
    return decorated(std::move(*found));
}

// The share as the sharing container knows it. No cloud, no stored snippet, a failed lookup and no
// share all give the same empty answer.
std::optional<Share> CloudKitShareService::heldShare(const SnippetEntity &snippet)
{
    if (!isCloudBacked() || !m_coreDatabase.cloudStore()) {
        return std::nullopt;
    }
    std::vector<platform::ObjectId> objects;
    for (const DbSnippet &record : fetchSnippetsOrNone(QStringList {snippet.id})) {
        objects.push_back(record.objectId());
    }
    if (objects.empty()) {
        return std::nullopt;
    }
    std::map<platform::ObjectId, Share> shares;
    try {
        shares = m_sharing->fetchShares(objects);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    if (shares.empty()) {
        return std::nullopt;
    }
    // The map is ordered by object id, so if several records carry this snippet id, the share of
    // the lowest object id is taken.
    return shares.begin()->second;
}

std::optional<QString> CloudKitShareService::shareTitle(const SnippetEntity &snippet)
{
    // The record's own title comes first, so it is read before the remembered one is filled in.
    const std::optional<Share> found = heldShare(snippet);
    if (!found) {
        return std::nullopt;
    }
    if (const std::optional<QString> title = found->record.string(Share::shareTitleKey())) {
        return title;
    }
    // A record title "Team" wins over a remembered "Old"; "Old" is answered only when the record
    // has no title text of its own.
    const std::map<QString, QString> titles = rememberedTitles();
    if (const auto entry = titles.find(found->zoneId().zoneName); entry != titles.end()) {
        return entry->second;
    }
    return std::nullopt;
}

QCoro::Task<std::vector<Share>> CloudKitShareService::fetchShares()
{
    std::vector<Share> shares;
    if (!isCloudBacked()) {
        co_return shares;
    }
    const std::vector<std::optional<PersistentStore>> stores = cloudStores();
    for (const std::optional<PersistentStore> &store : stores) {
        if (store) {
            // An error of either store leaves the method and no partial list is returned, whereas
            // store() skips the failing one.
            std::vector<Share> held = co_await m_sharing->fetchShares(*store);
            for (Share &one : held) {
                shares.push_back(decorated(std::move(one)));
            }
        }
    }
    co_return shares;
}

// Brings the remembered titles in line with the server. The settings are written once at the end,
// so an error while the shares are fetched leaves them as they were.
QCoro::Task<void> CloudKitShareService::refreshShareTitles()
{
    if (!m_settingsRepository) {
        co_return;
    }
    const std::vector<Share> shares = co_await fetchShares();
    const ShareTitles answer = co_await fetchTitles(m_cloud, shares);
    // A query that failed or was cut short says nothing about its zones: their remembered titles
    // stay. Titles of shares that no longer exist go.
    std::set<QString> existing;
    for (const Share &share : shares) {
        existing.insert(share.zoneId().zoneName);
    }
    std::map<QString, QString> titles;
    const std::map<QString, QString> remembered = rememberedTitles();
    for (const auto &[zoneName, title] : remembered) {
        if (existing.count(zoneName)) {
            titles[zoneName] = title;
        }
    }
    // Server titles are entered last and so replace remembered ones. With z1 "A" and z2 "B"
    // remembered, only z1 still shared and the server answering "C" for z1, the result is z1 "C";
    // had the query for z1 failed, z1 would keep "A".
    for (const auto &[zone, title] : answer.titles) {
        titles[zone.zoneName] = title;
    }
    storeTitles(titles);
    logger().info(QStringLiteral("Refreshed titles for ") + QString::number(answer.titles.size())
                  + QStringLiteral(" share(s)"));
}

// Empty when no share is found for the snippet; an error of the server query is thrown, so the two
// can be told apart.
QCoro::Task<std::vector<platform::Record>>
CloudKitShareService::sharedRecords(SnippetEntity snippet)
{
    const std::optional<Share> found = share(snippet);
    if (!found) {
        co_return std::vector<platform::Record>();
    }
    // A share of someone else is read where the user has it: in the shared database.
    const bool inSharedDatabase = !isOwnedByCurrentUser(*found);
    co_return co_await fetchSnippetRecords(m_cloud, found->zoneId(), inSharedDatabase);
}

QCoro::Task<void> CloudKitShareService::renameShare(SnippetEntity snippet, QString title)
{
    std::optional<Share> found = share(snippet);
    if (!found) {
        co_return;
    }
    // Both fields are set, because decorated() treats a share with only one of them as untitled
    // and would put the remembered title back.
    found->record.setValue(Share::shareTitleKey(), title);
    found->record.setValue(Share::titleKey(), title);
    if (isCloudBacked()) {
        const std::optional<PersistentStore> held = co_await store(*found);
        if (held) {
            // If this throws, the line that remembers the title is not reached and the settings
            // keep the old one. With no cloud or no holding store, the new title is only
            // remembered.
            found = co_await persistShareWithRetry(*found, *held);
        }
    }
    rememberTitle(title, *found);
}

QCoro::Task<void> CloudKitShareService::acceptInvitation(platform::ShareMetadata metadata,
                                                         std::optional<PersistentStore> store)
{
    // A store named by the caller goes first; otherwise the invitation is accepted into the shared
    // store.
    const std::optional<PersistentStore> target = store ? store : m_coreDatabase.sharedStore();
    try {
        // These two checks throw inside the try block, so they are logged and recorded like a
        // refusal by the server before the caller gets them.
        if (!isCloudBacked()) {
            throw CloudKitShareServiceError::notCloudBacked();
        }
        if (!target) {
            throw CloudKitShareServiceError::storeNotFound(metadata.zoneId.zoneName);
        }
        std::vector<platform::ShareMetadata> invitations(1, metadata);
        co_await m_sharing->acceptShareInvitations(std::move(invitations), *target);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        logger().error(QStringLiteral("Could not accept share invitation: ") + describe(error),
                       true);
        recordError(error);
        throw;
    }
    const std::optional<QString> title
        = metadata.shareRecord ? metadata.shareRecord->string(Share::titleKey()) : std::nullopt;
    if (title) {
        // rememberTitle needs only the zone of a share, so a bare record with the zone of the
        // invitation is enough.
        Share accepted;
        accepted.record = platform::Record(
            Share::recordType(), platform::RecordId {Share::recordName(), metadata.zoneId});
        rememberTitle(*title, accepted);
    }
    logEvent(AnalyticsEvent::collaborationAcceptedInvitation);
    // The crash-report line leaves out the title, which the app's own log line below includes.
    crashLogLine(QStringLiteral("Accepted share invitation"));
    logger().info(QStringLiteral("Accepted share invitation: ")
                  + title.value_or(QStringLiteral("-")));
}

// Makes copies of the snippets in a share that stay when its zone is purged. The server names the
// snippet ids, the local database supplies the content, and the sharing container confirms which
// local records really belong to the share.
QCoro::Task<void> CloudKitShareService::keepPrivateCopies(Share share, bool someoneElses)
{
    // An error of this query leaves the method and so stops deleteShare before it purges anything.
    const std::vector<platform::Record> records
        = co_await fetchSnippetRecords(m_cloud, share.zoneId(), someoneElses);
    QStringList ids;
    for (const platform::Record &record : records) {
        if (const std::optional<QString> id = record.string(CloudSnippetRecordKeys::id())) {
            ids.append(*id);
        }
    }
    const std::vector<DbSnippet> local = fetchSnippetsOrNone(ids);
    if (local.empty()) {
        co_return;
    }
    // Only the share's own records are copied: after an attempt whose purge failed, the copies
    // made then carry the same ids (own share) and are in no share.
    std::vector<platform::ObjectId> objects;
    for (const DbSnippet &record : local) {
        objects.push_back(record.objectId());
    }
    const std::map<platform::ObjectId, Share> held = m_sharing->fetchShares(objects);
    platform::ManagedObjectContext &context = m_coreDatabase.viewContext();
    bool changed = false;
    for (const DbSnippet &record : local) {
        const auto in = held.find(record.objectId());
        if (in == held.end() || !sameZone(in->second.zoneId(), share.zoneId())) {
            continue;
        }
        SnippetEntity copy = SnippetEntity::fromDbSnippet(record);
        // Someone else's snippet gets the id from copyId and starts at version 1, and its original
        // is left to the purge. An own snippet keeps its id: "S1" at version 4 becomes a new "S1"
        // at version 5, and the old record is deleted here.
        if (someoneElses) {
            copy.id = copyId(share.zoneId(), copy.id);
            // A copy from an earlier attempt is not made twice. The throwing fetchSnippets is used
            // on purpose of this check: a failed read taken for "none" would lead to a second
            // copy.
            if (!fetchSnippets(QStringList {copy.id}).empty()) {
                continue;
            }
            DbSnippet made = copy.makeDbSnippet(context);
            made.setVersion(1);
        } else {
            DbSnippet made = copy.makeDbSnippet(context);
            made.setVersion(record.version() + 1);
            context.deleteObject(record.object());
        }
        changed = true;
    }
    if (changed) {
        // One save after the loop writes the new records together with the deletions.
        context.save();
    }
}

QCoro::Task<void> CloudKitShareService::deleteShare(Share share, bool recreateRecords,
                                                    std::optional<PersistentStore> store)
{
    if (!isCloudBacked()) {
        co_return;
    }
    std::optional<PersistentStore> chosen = store;
    if (!chosen) {
        // The parameter hides the method of the same name, hence the explicit this.
        chosen = co_await this->store(share);
    }
    // The store is recognised by its file name: "shared-database.sqlite" means a share of someone
    // else. Only the last part of the path counts, so a folder with that name changes nothing. The
    // result decides which cloud database is read and which ids the copies get.
    const bool someoneElses = chosen && !chosen->filePath().isEmpty()
        && QFileInfo(chosen->filePath()).fileName().contains(QStringLiteral("shared-database"));
    if (recreateRecords) {
        // Must come before the purge, which removes the records the copies are made from.
        co_await keepPrivateCopies(share, someoneElses);
    }
    const QString zoneName = share.zoneId().zoneName;
    if (!chosen) {
        logger().error(QStringLiteral("Could not find store for share: ") + zoneName, true);
        throw CloudKitShareServiceError::storeNotFound(zoneName);
    }
    try {
        co_await m_sharing->purgeObjectsAndRecords(share.zoneId(), *chosen);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        logger().error(QStringLiteral("Cloud not purge shared zone: ") + describe(error), true);
        recordError(error);
        // The log and the crash report get the original error; the caller gets purgeFailed with
        // its description. The remembered title stays, since it is forgotten only after a
        // successful purge.
        throw CloudKitShareServiceError::purgeFailed(describe(error));
    }
    logger().info(QStringLiteral("Shared zone deleted: ") + zoneName);
    forgetTitle(share);
}

// Deletes the shares one after another and keeps private copies of their snippets. A share that
// fails is logged and the rest go on, so a normal return does not prove that all are gone; only an
// error while listing the shares is thrown.
QCoro::Task<void> CloudKitShareService::deleteAllShares()
{
    const std::vector<Share> shares = co_await fetchShares();
    for (const Share &share : shares) {
        try {
            co_await deleteShare(share, true, std::nullopt);
        } catch (...) {
            logger().error(QStringLiteral("Could not delete share: ") + share.zoneId().zoneName
                               + QStringLiteral(", error: ") + describe(std::current_exception()),
                           true);
        }
    }
}

// A snippet for which no share is found gives false here, so this does not answer whether the user
// may edit it.
bool CloudKitShareService::isOwner(const SnippetEntity &snippet)
{
    const std::optional<Share> found = share(snippet);
    return found && isOwnedByCurrentUser(*found);
}

bool CloudKitShareService::hasPermission(const SnippetEntity &snippet, Permission permission)
{
    // One rule with or without a cloud: a snippet that is not stored, or that cannot be looked
    // up, is refused, so a failure never opens a shared record.
    std::vector<DbSnippet> found;
    try {
        // Read past the cloud check of fetchSnippets; otherwise a stored snippet without a cloud
        // would look missing and be refused.
        found = fetchStoredSnippets(QStringList {snippet.id});
    } catch (...) {
        logger().error(QStringLiteral("Could not read snippet to check permission: ")
                       + describe(std::current_exception()));
        return false;
    }
    if (found.empty()) {
        logger().error(QStringLiteral("Snippet not found in database: ") + snippet.name);
        crashLogLine(QStringLiteral("Snippet not found in database"));
        return false;
    }
    // Without a cloud there is no share that could restrict the snippet, so being stored is
    // enough.
    if (!isCloudBacked()) {
        return true;
    }
    try {
        const platform::ObjectId &object = found.front().objectId();
        // Only update is asked as an update; any other permission is asked as a deletion.
        return permission == Permission::update ? m_sharing->canUpdateRecord(object)
                                                : m_sharing->canDeleteRecord(object);
    } catch (...) {
        logger().error(QStringLiteral("Could not check permission: ")
                       + describe(std::current_exception()));
        return false;
    }
}

bool CloudKitShareService::canUpdate(const SnippetEntity &snippet)
{
    return hasPermission(snippet, Permission::update);
}

bool CloudKitShareService::canDelete(const SnippetEntity &snippet)
{
    return hasPermission(snippet, Permission::remove);
}

// A lookup that fails also reads as not shared.
bool CloudKitShareService::isShared(const SnippetEntity &snippet)
{
    return share(snippet).has_value();
}

QCoro::Task<CloudSnippetProbeResult> CloudKitShareService::cloudSnippetProbe()
{
    // The namespace is needed because the plain name would find this method, which takes no
    // container.
    co_return co_await quillary::cloudSnippetProbe(m_cloud);
}

} // namespace quillary
