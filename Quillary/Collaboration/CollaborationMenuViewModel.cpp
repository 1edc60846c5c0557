/*
 * Keeps the list of titled shares and the set of shared snippet ids, and turns menu choices into
 * calls on the share service with the prompts, progress views and alerts around them. State comes
 * in through reloadShares, where the change feed, the start-up refresh and the manual refresh all
 * end. Actions mostly run in one order: reachability, then prompt or permission, then the service
 * call inside attempt, which turns a throw into a log entry and an alert, then a signal to the
 * screens. The sharing dialog calls back through weak pointers, so it may outlive the model. Since
 * weak_from_this is used, the model must be held by a shared_ptr, as make does.
 */
#include "Quillary/Collaboration/CollaborationMenuViewModel.h"

#include "Quillary/Cloud/CloudKitShareService.h"
#include "Quillary/Cloud/CloudKitShareServiceProtocol.h"
#include "Quillary/Cloud/CloudSharingContainerProtocol.h"
#include "Quillary/Collaboration/CloudSharingDialog.h"
#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/KeyWindow.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/ModalProgressController.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/DbSnippet.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"

#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ViewController.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <map>

namespace quillary {

namespace {

const AppLogger &logger()
{
    return AppLogger::cloud();
}

// Suspends the calling coroutine without blocking the thread. The timer lives in the coroutine
// frame, so it survives the suspension, and it needs a running event loop to fire.
QCoro::Task<void> sleepOnMainLoop(int milliseconds)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(std::chrono::milliseconds(milliseconds));
    co_await timer;
}

// Compares record ids only, so a share still matches its listed entry after its title or
// participants have changed.
bool sameRecord(const platform::Share &a, const platform::Share &b)
{
    return a.record.recordId() == b.record.recordId();
}

// Keeps the failure among the error records when it is an exception; anything else leaves only
// its log line.
void recordException(std::exception_ptr error)
{
    // Rethrowing a null exception_ptr is undefined, so null has to leave here.
    if (!error) {
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        AppLogger::record(exception);
    } catch (...) { }
}

} // namespace

CollaborationMenuViewModel::CollaborationMenuViewModel(Services services)
    : m_services(std::move(services))
{ }

CollaborationMenuViewModel::~CollaborationMenuViewModel() = default;

std::shared_ptr<CollaborationMenuViewModel>
CollaborationMenuViewModel::make(Services services,
                                 const platform::Publisher<DatabaseChanges> &changesets,
                                 platform::DispatchQueue &queue)
{
    auto model = std::make_shared<CollaborationMenuViewModel>(std::move(services));
    // The model owns the subscription and the subscription owns this closure; a strong pointer in
    // it would form a cycle that keeps the model alive for good.
    std::weak_ptr<CollaborationMenuViewModel> weak = model;
    model->m_subscriptions.push_back(changesets.debounce(std::chrono::seconds(1), queue)
                                         .sink([weak](const DatabaseChanges &changes) {
                                             if (auto strong = weak.lock()) {
                                                 strong->handleDatabaseChanges(changes);
                                             }
                                         }));
    // The task is not awaited. It runs up to its first real suspension and finishes later, so the
    // returned model may still have an empty list; the signal at the end of the reload tells the
    // screens.
    model->refreshShares();
    return model;
}

bool CollaborationMenuViewModel::isCloudContainer() const
{
    return m_services.container.isCloudBacked();
}

bool CollaborationMenuViewModel::isShared(const SnippetEntity &snippet) const
{
    return isCloudContainer() && m_sharedSnippets.contains(snippet.id);
}

// Asked anew at each use instead of being stored, because the presenting controller can change
// while an action is suspended.
platform::ViewController *CollaborationMenuViewModel::host() const
{
    return m_services.presentationHost ? m_services.presentationHost() : keyWindowRootController();
}

void CollaborationMenuViewModel::signalChange()
{
    m_changes.send();
}

// Reports an empty change set to the store's listener, if there is one. With no inserts or
// deletions in it, it cannot count as a remote change in handleDatabaseChanges.
void CollaborationMenuViewModel::requestFullReload()
{
    if (m_services.coreDatabase.onSnippetsChanged) {
        m_services.coreDatabase.onSnippetsChanged(DatabaseChanges {});
    }
}

// One remote insert or deletion is enough to ask for fresh titles. For example, a local insert
// together with a remote deletion gives true, while local inserts alone give false; either way the
// shares are reloaded.
void CollaborationMenuViewModel::handleDatabaseChanges(const DatabaseChanges &changes)
{
    bool refreshTitles = false;
    for (const auto *set : {&changes.inserts, &changes.deletions}) {
        for (const DatabaseChange &change : *set) {
            refreshTitles = refreshTitles || change.source == DatabaseChangeSource::remote;
        }
    }
    std::weak_ptr<CollaborationMenuViewModel> weak = weak_from_this();
    // The values are passed as parameters and not captured: parameters are copied into the
    // coroutine frame, while captures would die with the temporary lambda at the end of this
    // statement. The locked pointer then keeps the model alive until the reload ends.
    [](std::weak_ptr<CollaborationMenuViewModel> weak, bool refreshTitles) -> QCoro::Task<void> {
        auto strong = weak.lock();
        if (!strong) {
            co_return;
        }
        try {
            co_await strong->reloadShares(refreshTitles, false);
        } catch (...) {
            // A reload the feed started has no one to tell; the next change tries again.
        }
    }(weak, refreshTitles);
}

// Works in two halves. The shared ids come from the local store and are replaced before the first
// suspension; the titled list is built after the service has answered. If fetching the shares
// throws, the previous list stays and no change is signalled.
QCoro::Task<void> CollaborationMenuViewModel::reloadShares(bool refreshTitles, bool force)
{
    // Without a mirrored library nothing can be shared, so both collections are emptied, and the
    // signal lets open menus drop entries that no longer apply.
    if (!isCloudContainer()) {
        m_sharedSnippets.clear();
        shares = std::vector<CloudKitShare> {};
        signalChange();
        co_return;
    }
    platform::ManagedObjectContext &context = m_services.coreDatabase.viewContext();
    std::vector<platform::ObjectId> objectIds;
    // The container answers in object ids, while the menus ask by snippet id; this map leads from
    // one to the other.
    std::map<platform::ObjectId, DbSnippet> records;
    for (const auto &object : context.fetch(DbSnippet::fetchRequest())) {
        DbSnippet record(object);
        objectIds.push_back(record.objectId());
        records.emplace(record.objectId(), record);
    }
    const auto sharedObjects = m_services.container.fetchShares(objectIds);
    QSet<QString> sharedIds;
    for (const auto &[objectId, share] : sharedObjects) {
        Q_UNUSED(share)
        if (const auto found = records.find(objectId); found != records.end()) {
            // A record without an id cannot be matched to a snippet and is left out.
            if (const auto id = found->second.id()) {
                sharedIds.insert(*id);
            }
        }
    }
    m_sharedSnippets = sharedIds;

    std::map<QString, platform::Share> byZone;
    std::vector<platform::Share> fetched = co_await m_services.shareService.fetchShares();
    for (platform::Share &share : fetched) {
        // The zone name is copied before the share is moved from. If two shares have the same zone
        // name, the later one wins.
        const QString zone = share.zoneId().zoneName;
        byZone.insert_or_assign(zone, std::move(share));
    }

    std::map<QString, QString> titles;
    bool skip = false;
    // Without force, the remote titles are refreshed only when it was asked for and the counts
    // differ. With 3 stored titles and 3 zones the refresh is skipped; with 2 titles and 3 zones
    // it runs if refreshTitles is set. Only the counts are compared, not the names. With force,
    // the titles stay empty here and are read after the refresh.
    if (!force) {
        titles = m_services.settingsRepository.createdCloudKitShares();
        skip = titles.size() == byZone.size() || !refreshTitles;
    }
    if (skip) {
        logger().info(QStringLiteral("Skipped refreshing remote titles"));
    } else {
        try {
            co_await m_services.shareService.refreshShareTitles();
        } catch (...) {
            // The stored titles still name the shares they know.
        }
        logger().info(QStringLiteral("Refreshed remote titles"));
        // Read again because the refresh may have changed the stored titles.
        titles = m_services.settingsRepository.createdCloudKitShares();
    }

    // Only zones known on both sides are listed. With titles for zones a and b and shares in zones
    // b and c, just b appears.
    std::vector<CloudKitShare> listed;
    for (const auto &[zone, title] : titles) {
        if (const auto found = byZone.find(zone); found != byZone.end()) {
            listed.push_back({title, found->second});
        }
    }
    // The entries arrive in zone name order from the map, and the stable sort keeps that order for
    // equal titles. QString's operator compares character codes, so "Zoo" comes before "apple".
    std::stable_sort(
        listed.begin(), listed.end(),
        [](const CloudKitShare &a, const CloudKitShare &b) { return a.title < b.title; });
    // Assigned before the signal, so that a screen rebuilding on it reads the new list.
    shares = listed;
    signalChange();
}

QCoro::Task<void> CollaborationMenuViewModel::refreshShares()
{
    try {
        co_await reloadShares(true, true);
    } catch (...) {
        // Refreshes at start and from the feed report nothing; the menus show what is known.
    }
}

QCoro::Task<bool> CollaborationMenuViewModel::checkReachability()
{
    // A missing probe counts as unreachable, so an action that asks here ends after the alert.
    const bool reachable
        = m_services.isICloudReachable ? co_await m_services.isICloudReachable() : false;
    if (!reachable) {
        co_await m_services.alertService.showCloudUnreachableAlert(host());
    }
    co_return reachable;
}

// The steps passed in capture their caller's locals by reference. Callers must await the result,
// which keeps those locals alive in the suspended frame until the step has finished.
QCoro::Task<bool> CollaborationMenuViewModel::attempt(std::function<QCoro::Task<void>()> step,
                                                      QString failureMessage,
                                                      std::optional<QString> progress)
{
    // The exception is carried out of the handler because co_await is not allowed inside a catch
    // block, and reporting it has to await an alert.
    std::exception_ptr failure;
    try {
        if (progress) {
            co_await m_services.alertService.performWithProgress(*progress, step);
        } else {
            co_await step();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await dismissProgressView(failureMessage, failure);
        co_return false;
    }
    co_return true;
}

// Does the same reload as refreshShares, but since the user asked for it, an unreachable cloud or
// a failure is shown.
QCoro::Task<void> CollaborationMenuViewModel::refreshSharesManually()
{
    if (!co_await checkReachability()) {
        co_return;
    }
    const auto reload = [this]() -> QCoro::Task<void> {
        co_await reloadShares(true, true);
        logger().debug(QStringLiteral("Refreshed titles of shares"));
    };
    co_await attempt(reload, LocalizedStrings::collaboration::error::couldNotRefreshShares());
}

QString CollaborationMenuViewModel::shortenedName(const QString &name)
{
    // 70 characters pass unchanged; 71 become 67 plus three dots, which is 70. A shortened name is
    // therefore below the limit and is not cut again. The size counts UTF-16 units.
    if (name.size() >= longNameLength) {
        return name.left(67) + QStringLiteral("...");
    }
    return name;
}

QString CollaborationMenuViewModel::proposedName(const std::vector<std::optional<QString>> &names,
                                                 const std::optional<QString> &firstCollection)
{
    using namespace LocalizedStrings::collaboration;
    // Two or more names take the first collection's title, or the general collection title when
    // there is none. A single name is used itself. No names, or one snippet without a name, fall
    // through to the general snippet title.
    if (names.size() >= 2) {
        return firstCollection ? shareController::collectionTitle(*firstCollection)
                               : shareController::shareCollection();
    }
    if (names.size() == 1 && names.front()) {
        return shareController::snippetTitle(*names.front());
    }
    return shareController::shareSnippet();
}

QCoro::Task<std::optional<QString>>
CollaborationMenuViewModel::askForName(QString message, QString button, QString initialValue)
{
    const QString answer = co_await m_services.alertService.askForTextInput(
        host(), message, button, initialValue, cancelledValue(), std::nullopt,
        AlertServiceProtocol::AutocapitalizationType::sentences);
    // The prompt returns cancelledValue when it is cancelled, so that exact text cannot be used as
    // a name. An empty answer counts as cancelling too, which keeps empty names from reaching the
    // share service.
    if (answer.isEmpty() || answer == cancelledValue()) {
        co_return std::nullopt;
    }
    co_return shortenedName(answer);
}

QCoro::Task<void> CollaborationMenuViewModel::createShare(std::vector<SnippetEntity> snippets)
{
    // An unreachable cloud has already been reported by the check; a library that is not mirrored
    // ends here without a message.
    if (!co_await checkReachability() || !isCloudContainer()) {
        co_return;
    }
    QVariantList ids;
    for (const SnippetEntity &snippet : snippets) {
        ids.append(snippet.id);
    }
    // The share service takes database records, so the snippets are looked up again by id. A
    // snippet whose record is no longer in the store drops out of the share.
    std::vector<DbSnippet> records;
    const auto fetch = [this, &ids, &records]() -> QCoro::Task<void> {
        platform::FetchRequest request = DbSnippet::fetchRequest();
        request.predicate = platform::Predicate::in(DbSnippet::Keys::id(), ids);
        for (const auto &object : m_services.coreDatabase.viewContext().fetch(request)) {
            records.emplace_back(object);
        }
        // Nothing is awaited here, but this statement is what makes the lambda a coroutine that
        // returns a task, as attempt requires.
        co_return;
    };
    if (!co_await attempt(fetch, LocalizedStrings::collaboration::error::couldNotCreateShare())) {
        co_return;
    }
    std::vector<std::optional<QString>> names;
    for (const DbSnippet &record : records) {
        names.push_back(record.name());
    }
    // Taken from whichever record the fetch returned first; proposedName uses it only for two or
    // more records.
    const std::optional<QString> collection
        = records.empty() ? std::nullopt : records.front().collection();
    const std::optional<QString> name
        = co_await askForName(LocalizedStrings::collaboration::createShare::askForName::title(),
                              LocalizedStrings::collaboration::createShare::askForName::button(),
                              proposedName(names, collection));
    if (!name) {
        co_return;
    }
    // Steps return nothing, so the new share comes back through this captured variable.
    std::optional<platform::Share> created;
    const auto create = [this, &records, &name, &created]() -> QCoro::Task<void> {
        created = co_await m_services.shareService.createShare(records, *name);
    };
    if (!co_await attempt(create, LocalizedStrings::collaboration::error::couldNotCreateShare(),
                          LocalizedStrings::collaboration::progress::creatingShare())) {
        co_return;
    }
    if (created) {
        logEvent(AnalyticsEvent::collaborationCreatedShare);
        showSharingOptions(*created);
        requestFullReload();
    }
}

QCoro::Task<bool> CollaborationMenuViewModel::canWrite(platform::Share share)
{
    // A missing participant entry counts as having no write permission, unless the user owns the
    // share.
    if (isOwnedByCurrentUser(share)
        || (share.currentUserParticipant
            && share.currentUserParticipant->permission
                == platform::ShareParticipant::Permission::readWrite)) {
        co_return true;
    }
    logEvent(AnalyticsEvent::collaborationNoWritePermission);
    const QStringList buttons {LocalizedStrings::common::ok()};
    co_await m_services.alertService.showAlert(
        host(), LocalizedStrings::collaboration::error::noPermissionToEditShare(),
        LocalizedStrings::collaboration::error::askOwnerToGetShareWritePermission(), buttons);
    co_return false;
}

QCoro::Task<void> CollaborationMenuViewModel::addSnippets(std::vector<SnippetEntity> snippets,
                                                          platform::Share share)
{
    // The order matters: when the cloud is unreachable the second check is not reached, so the
    // user sees one alert and not two.
    if (!co_await checkReachability() || !co_await canWrite(share)) {
        co_return;
    }
    const auto add = [this, &snippets, &share]() -> QCoro::Task<void> {
        co_await m_services.shareService.addSnippets(snippets, share);
    };
    co_await attempt(add, LocalizedStrings::collaboration::error::couldNotAddToExistingShare(),
                     LocalizedStrings::collaboration::progress::addingSnippet());
    // The result of attempt is not looked at, so the menus and the library are refreshed after a
    // failure as well.
    signalChange();
    requestFullReload();
}

QCoro::Task<void> CollaborationMenuViewModel::renameShare(SnippetEntity snippet)
{
    if (!co_await checkReachability()) {
        co_return;
    }
    // A share without a known title opens the prompt with an empty field.
    const QString current = m_services.shareService.shareTitle(snippet).value_or(QString());
    const std::optional<QString> name = co_await askForName(
        LocalizedStrings::collaboration::renameShare::askForName::title(),
        LocalizedStrings::collaboration::renameShare::askForName::button(), current);
    if (!name || *name == current) {
        co_return;
    }
    std::optional<platform::Share> share;
    const auto rename = [this, &snippet, &name, &share]() -> QCoro::Task<void> {
        // Looked up before the rename so that the list can be patched afterwards. Without a share
        // here the rename still runs, but no listed entry is updated.
        share = m_services.shareService.share(snippet);
        co_await m_services.shareService.renameShare(snippet, *name);
    };
    if (!co_await attempt(rename, LocalizedStrings::collaboration::error::couldNotRenameShare())) {
        co_return;
    }
    if (share) {
        // A copy is edited and assigned back whole, since the published value announces
        // assignments. The entry keeps its position; the next reloadShares sorts the list again.
        std::vector<CloudKitShare> listed = shares.value();
        const auto found = std::find_if(listed.begin(), listed.end(), [&](const auto &entry) {
            return sameRecord(entry.share, *share);
        });
        if (found != listed.end()) {
            *found = CloudKitShare {*name, *share};
            shares = listed;
        }
    }
    signalChange();
}

QCoro::Task<void> CollaborationMenuViewModel::confirmStopSharing(SnippetEntity snippet)
{
    const QStringList buttons {LocalizedStrings::common::cancel(),
                               LocalizedStrings::common::continue_()};
    const QString answer = co_await m_services.alertService.showAlert(
        host(), LocalizedStrings::collaboration::confirmToStopSharing::message(),
        LocalizedStrings::collaboration::confirmToStopSharing::informativeText(), buttons);
    // The alert answers with the label of the pressed button. Anything but the continue label
    // leaves the share as it is.
    if (answer != LocalizedStrings::common::continue_()) {
        co_return;
    }
    try {
        // stopSharing opens no progress view of its own, so this one covers both its reachability
        // check and the deletion. On a failure, dismissProgressView closes the view before showing
        // the error.
        co_await m_services.alertService.performWithProgress(
            LocalizedStrings::collaboration::progress::deletingShare(),
            [this, &snippet]() -> QCoro::Task<void> { co_await stopSharing(snippet, true); });
    } catch (...) {
        // stopSharing reports its own failures.
    }
}

QCoro::Task<void> CollaborationMenuViewModel::leaveCollaboration(SnippetEntity snippet)
{
    if (!co_await checkReachability()) {
        co_return;
    }
    const QString keep = LocalizedStrings::collaboration::askToKeepLocalCopy::confirm();
    const QString remove = LocalizedStrings::collaboration::askToKeepLocalCopy::delete_();
    const QStringList buttons {keep, remove, LocalizedStrings::common::cancel()};
    const QString answer = co_await m_services.alertService.showAlert(
        host(), LocalizedStrings::collaboration::askToKeepLocalCopy::message(), QString(), buttons);
    // Cancel matches neither branch and changes nothing. The two other answers differ only in
    // whether a local copy is kept, and stopSharing checks reachability again after the prompt.
    if (answer == keep) {
        co_await stopSharing(snippet, true);
    } else if (answer == remove) {
        co_await stopSharing(snippet, false);
    }
}

QCoro::Task<void> CollaborationMenuViewModel::stopSharing(SnippetEntity snippet, bool keepLocalCopy)
{
    if (!co_await checkReachability()) {
        co_return;
    }
    // A snippet that is in no share any more ends the action silently, for example when the share
    // went away while a prompt was open.
    const std::optional<platform::Share> share = m_services.shareService.share(snippet);
    if (!share) {
        co_return;
    }
    const auto remove = [this, &share, keepLocalCopy]() -> QCoro::Task<void> {
        co_await m_services.shareService.deleteShare(*share, keepLocalCopy, std::nullopt);
    };
    if (!co_await attempt(remove, LocalizedStrings::collaboration::error::couldNotStopSharing())) {
        co_return;
    }
    signalChange();
}

QCoro::Task<void> CollaborationMenuViewModel::removeFromShare(SnippetEntity snippet, bool isOwner)
{
    if (!co_await checkReachability()) {
        co_return;
    }
    // A participant skips the count, because taking a snippet out must not end a share that
    // belongs to someone else.
    if (isOwner) {
        // Taking the last snippet out would leave an empty share behind, so the share goes. When
        // the share's snippets cannot be counted nothing changes: stopping on a guess would end
        // the share for every participant.
        std::size_t count = 0;
        const auto countRecords = [this, &snippet, &count]() -> QCoro::Task<void> {
            count = (co_await m_services.shareService.sharedRecords(snippet)).size();
        };
        if (!co_await attempt(countRecords,
                              LocalizedStrings::collaboration::error::couldNotStopSharing())) {
            signalChange();
            co_return;
        }
        // With one snippet in the share, count is 1 and the whole share is stopped, keeping the
        // local copy. With two, the share stays and only this snippet's record is recreated below.
        if (count < 2) {
            co_await stopSharing(snippet, true);
            signalChange();
            co_return;
        }
    }
    const auto recreate = [this, &snippet]() -> QCoro::Task<void> {
        co_await m_services.shareService.recreateRecord(snippet, std::nullopt);
    };
    co_await attempt(recreate, LocalizedStrings::collaboration::error::couldNotStopSharing());
    signalChange();
}

// The progress view has to go before the alert appears, because both are presented on the host.
// Message and error are taken by value so that they last through the suspension.
QCoro::Task<void> CollaborationMenuViewModel::dismissProgressView(QString message,
                                                                  std::exception_ptr error)
{
    const QString description = AlertService::localizedDescription(error);
    // The crash-report copy is masked by the logger.
    logger().error(message + QLatin1Char('\n') + description, true);
    recordException(error);
    platform::ViewController *root = host();
    // Only a progress view is dismissed; another screen presented on the host, such as the sharing
    // dialog, stays open.
    if (root && qobject_cast<ModalProgressController *>(root->presentedViewController())) {
        root->presentedViewController()->dismiss(false);
        logger().warning(QStringLiteral("Dismissed progress view"));
    }
    co_await m_services.alertService.showErrorAlert(host(), message, QString(), error);
}

// Static and given a weak pointer because the dialog can call after the model is gone. It then
// throws, as there is no stored share to answer with. The locked pointer keeps the model and its
// services alive while the save is suspended.
QCoro::Task<platform::Share>
CollaborationMenuViewModel::persistShare(std::weak_ptr<CollaborationMenuViewModel> weak,
                                         platform::Share share)
{
    auto strong = weak.lock();
    if (!strong) {
        throw std::runtime_error("The collaboration model is gone");
    }
    if (strong->m_services.persistShare) {
        co_return co_await strong->m_services.persistShare(share);
    }
    // Only the owner changes a share, and the owner's shares are in the private cloud store.
    const auto &store = strong->m_services.coreDatabase.cloudStore();
    if (!store) {
        throw std::runtime_error("The library has no cloud store to save the share in");
    }
    co_return co_await strong->m_services.container.persistUpdatedShare(share, *store);
}

// Unlike persistShare, this ends quietly when the model is gone. It does not go through attempt: a
// failed deletion is thrown to whoever awaits the task, and no change is signalled.
QCoro::Task<void>
CollaborationMenuViewModel::leaveShare(std::weak_ptr<CollaborationMenuViewModel> weak,
                                       platform::Share share, bool keepCopy)
{
    auto strong = weak.lock();
    if (!strong) {
        co_return;
    }
    co_await strong->m_services.shareService.deleteShare(share, keepCopy, std::nullopt);
    strong->signalChange();
}

void CollaborationMenuViewModel::showSharingOptions(const platform::Share &share)
{
    platform::ViewController *root = host();
    if (!root) {
        return;
    }
    CloudSharingDialog::Services services;
    std::weak_ptr<CollaborationMenuViewModel> weak = weak_from_this();
    services.persist = [weak](platform::Share changed) { return persistShare(weak, changed); };
    // A plain pointer to a service the model does not own, so the alert service must outlive the
    // dialog.
    services.alertService = &m_services.alertService;
    services.leave
        = [weak](platform::Share left, bool keepCopy) { return leaveShare(weak, left, keepCopy); };
    auto *dialog = new CloudSharingDialog(share, weak, std::move(services));
    auto *stack = CloudSharingDialog::inNavigationStack(dialog);
    // When the host refuses to present, nobody has taken over the stack, so it is deleted here and
    // the event is not logged.
    if (!root->present(stack, true)) {
        delete stack;
        return;
    }
    logEvent(AnalyticsEvent::collaborationOptionsShown);
}

// Answers the title stored in the share itself, which can differ from the stored title under which
// the shares list shows it.
std::optional<QString> CollaborationMenuViewModel::itemTitle(const platform::Share &share) const
{
    return share.title();
}

std::optional<QByteArray>
CollaborationMenuViewModel::itemThumbnail(const platform::Share &share) const
{
    // The share's own image comes first; the service's general thumbnail stands in when the record
    // has none.
    if (const auto bytes = share.record.bytes(platform::Share::thumbnailKey())) {
        return bytes;
    }
    return CloudKitShareService::thumbnailData();
}

// Logs and records only. This method shows no alert and leaves the model unchanged.
void CollaborationMenuViewModel::failedToSaveShare(std::exception_ptr error)
{
    logger().error(QStringLiteral("Cloud sharing controller can't share the items: ")
                       + AlertService::localizedDescription(error),
                   true);
    recordException(error);
}

void CollaborationMenuViewModel::didSaveShare(const platform::Share &share)
{
    Q_UNUSED(share)
}

// A participant's exit goes through leaveShare, so only the owner's share is deleted here. The
// task is not awaited: this returns at the first suspension and the deletion goes on by itself.
void CollaborationMenuViewModel::didStopSharing(const platform::Share &share)
{
    if (!isOwnedByCurrentUser(share)) {
        return;
    }
    deleteStoppedShare(share);
}

QCoro::Task<void> CollaborationMenuViewModel::deleteStoppedShare(platform::Share share)
{
    // Taken before the wait, since the model may be destroyed during it. Afterwards the model must
    // not be touched until the lock has succeeded; the strong pointer then covers the use of this
    // in the step below.
    std::weak_ptr<CollaborationMenuViewModel> weak = weak_from_this();
    if (m_services.sleep) {
        co_await m_services.sleep(stopSharingDelayMilliseconds);
    } else {
        co_await sleepOnMainLoop(stopSharingDelayMilliseconds);
    }
    auto strong = weak.lock();
    if (!strong) {
        co_return;
    }
    const auto remove = [this, &share]() -> QCoro::Task<void> {
        // The local copy is kept, and the cloud store is named explicitly, where stopSharing
        // passes none.
        co_await m_services.shareService.deleteShare(share, true,
                                                     m_services.coreDatabase.cloudStore());
    };
    co_await attempt(remove, LocalizedStrings::collaboration::error::couldNotStopSharing(),
                     LocalizedStrings::collaboration::progress::deletingShare());
    // Sent whether or not the deletion succeeded, so the menus are rebuilt in both cases.
    signalChange();
}

} // namespace quillary
