#pragma once

// isOwnedByCurrentUser, which every collaboration screen asks.
#include "Quillary/Cloud/CloudKitRecordScans.h"
#include "Quillary/Store/DatabaseChanges.h"
#include "Quillary/Store/SnippetEntity.h"

#include "Platform/Cloud/CloudShare.h"
#include "Platform/Combine/Cancellable.h"
#include "Platform/Combine/PassthroughSubject.h"
#include "Platform/Combine/Published.h"
#include "Platform/Combine/Publisher.h"
#include "Platform/Combine/Unit.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class DispatchQueue;
class ViewController;
} // namespace platform

namespace quillary {

class AlertServiceProtocol;
class CloudKitShareServiceProtocol;
class CloudSharingContainerProtocol;
class CoreDatabase;
class SettingsRepositoryProtocol;

// A share as the collaboration screens list it: the title it is known by and the share itself.
struct CloudKitShare
{
    QString title;
    platform::Share share;
};

// The one model behind every collaboration screen: the menus of a snippet and of a collection,
// the list of shares to add to, and the sharing dialog. It keeps the shares with their titles and
// the ids of the shared snippets, refreshes both when the library changes, and runs each
// collaboration action. Every action checks that the cloud can be reached first and reports its
// own failures in alerts; none throws. Main thread only.
class CollaborationMenuViewModel : public std::enable_shared_from_this<CollaborationMenuViewModel>
{
public:
    struct Services
    {
        CloudKitShareServiceProtocol &shareService;
        // The sharing side of the store's mirroring: which records are shared, and saving a
        // share the sharing dialog changed.
        CloudSharingContainerProtocol &container;
        CoreDatabase &coreDatabase;
        SettingsRepositoryProtocol &settingsRepository;
        AlertServiceProtocol &alertService;
        // Whether the cloud answers now; none: it never does.
        std::function<QCoro::Task<bool>()> isICloudReachable;
        // Where alerts, prompts and the sharing dialog go: the key window's root controller when
        // none is given.
        std::function<platform::ViewController *()> presentationHost = {};
        // Saves a share the sharing dialog changed and answers it as stored; the mirroring's
        // persist in the private cloud store when none is given.
        std::function<QCoro::Task<platform::Share>(platform::Share)> persistShare = {};
        // Waits before the owner's stopped share is deleted; a timer on the main loop when none.
        std::function<QCoro::Task<void>(int milliseconds)> sleep = {};
    };

    // The cancel value of the name prompts.
    static QString cancelledValue() { return QStringLiteral("#CANCELLED#"); }
    // Names of this many characters or more are cut to the first 67 and "...".
    static constexpr int longNameLength = 71;
    static constexpr int stopSharingDelayMilliseconds = 500;

    explicit CollaborationMenuViewModel(Services services);
    ~CollaborationMenuViewModel();
    CollaborationMenuViewModel(const CollaborationMenuViewModel &) = delete;
    CollaborationMenuViewModel &operator=(const CollaborationMenuViewModel &) = delete;

    // What the container does: the model, the library's change sets debounced by one second on
    // the queue reaching handleDatabaseChanges while the model exists, and one refresh.
    static std::shared_ptr<CollaborationMenuViewModel>
    make(Services services, const platform::Publisher<DatabaseChanges> &changesets,
         platform::DispatchQueue &queue);

    // The shares with a stored title, sorted by title.
    platform::Published<std::vector<CloudKitShare>> shares;
    // Ids of the snippets whose records are in a share.
    const QSet<QString> &sharedSnippets() const { return m_sharedSnippets; }
    // Sent after every change of the model that the screens show.
    platform::Publisher<platform::Unit> changes() const { return m_changes.publisher(); }

    // Whether the library is mirrored to the cloud, so that anything can be shared.
    bool isCloudContainer() const;
    // A snippet counts as shared only in a mirrored library.
    bool isShared(const SnippetEntity &snippet) const;
    CloudKitShareServiceProtocol &shareService() const { return m_services.shareService; }

    // Rebuilds shares and sharedSnippets. Throws what the store or the share service throws.
    QCoro::Task<void> reloadShares(bool refreshTitles, bool force);
    // Both options on, errors ignored.
    QCoro::Task<void> refreshShares();
    // The shares list's refresh button.
    QCoro::Task<void> refreshSharesManually();
    void handleDatabaseChanges(const DatabaseChanges &changes);

    void showSharingOptions(const platform::Share &share);
    QCoro::Task<void> createShare(std::vector<SnippetEntity> snippets);
    QCoro::Task<void> addSnippets(std::vector<SnippetEntity> snippets, platform::Share share);
    QCoro::Task<void> renameShare(SnippetEntity snippet);
    QCoro::Task<void> confirmStopSharing(SnippetEntity snippet);
    QCoro::Task<void> leaveCollaboration(SnippetEntity snippet);
    QCoro::Task<void> removeFromShare(SnippetEntity snippet, bool isOwner);
    QCoro::Task<void> stopSharing(SnippetEntity snippet, bool keepLocalCopy);
    // True for the owner and for a participant who may write; otherwise tells the user why not.
    QCoro::Task<bool> canWrite(platform::Share share);
    QCoro::Task<void> dismissProgressView(QString message, std::exception_ptr error);

    // The sharing dialog's questions and answers.
    std::optional<QString> itemTitle(const platform::Share &share) const;
    std::optional<QByteArray> itemThumbnail(const platform::Share &share) const;
    void failedToSaveShare(std::exception_ptr error);
    void didSaveShare(const platform::Share &share);
    void didStopSharing(const platform::Share &share);
    // The stopped-sharing answer as a task, for the dialog and tests to await.
    QCoro::Task<void> deleteStoppedShare(platform::Share share);

    // A name as the prompts store it: 71 characters or more become the first 67 and "...".
    static QString shortenedName(const QString &name);
    // The name offered for a new share of these records' snippets.
    static QString proposedName(const std::vector<std::optional<QString>> &names,
                                const std::optional<QString> &firstCollection);

private:
    // False (after the unreachable alert) when the cloud cannot be reached.
    QCoro::Task<bool> checkReachability();
    // Runs the step, under a progress view of that title when one is given. False when it threw,
    // after the failure has been logged and shown under the message.
    QCoro::Task<bool> attempt(std::function<QCoro::Task<void>()> step, QString failureMessage,
                              std::optional<QString> progress = std::nullopt);
    // The prompt's answer, shortened; none when cancelled or empty.
    QCoro::Task<std::optional<QString>> askForName(QString message, QString button,
                                                   QString initialValue);
    platform::ViewController *host() const;
    // The sharing dialog's saves and the participant's way out; nothing once the model is gone.
    static QCoro::Task<platform::Share> persistShare(std::weak_ptr<CollaborationMenuViewModel> weak,
                                                     platform::Share share);
    static QCoro::Task<void> leaveShare(std::weak_ptr<CollaborationMenuViewModel> weak,
                                        platform::Share share, bool keepCopy);
    void signalChange();
    void requestFullReload();

    Services m_services;
    QSet<QString> m_sharedSnippets;
    platform::PassthroughSubject<platform::Unit> m_changes;
    std::vector<platform::Cancellable> m_subscriptions;
};

} // namespace quillary
