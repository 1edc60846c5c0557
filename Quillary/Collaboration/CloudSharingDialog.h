#pragma once

#include "Platform/Cloud/CloudShare.h"
#include "Platform/UI/ViewController.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>

class QLabel;

namespace platform {
class NavigationController;
}

namespace quillary {

class AlertServiceProtocol;
class CollaborationMenuViewModel;

// The sharing options of one share: its title and thumbnail, who takes part with what permission
// and whether they joined. The owner invites a cloud account (read-only or read-write), changes a
// permission, removes a participant, copies the invitation link and stops sharing; a participant
// leaves. Every change to the share is saved at once; a failed save keeps the share as it was,
// is told to the model and shown on the dialog's message line. The model answers the title and
// thumbnail and is told of saves and of a stopped share.
class CloudSharingDialog : public platform::ViewController
{
    Q_OBJECT
public:
    using Permission = platform::ShareParticipant::Permission;

    struct Services
    {
        // Saves the changed share and answers it as stored.
        std::function<QCoro::Task<platform::Share>(platform::Share)> persist;
        // The participant's way out: their entry leaves the share, the share's snippets leave
        // this library, a private copy kept when asked.
        std::function<QCoro::Task<void>(platform::Share, bool keepCopy)> leave;
        AlertServiceProtocol *alertService = nullptr;
        // Puts the invitation link on the clipboard; the general pasteboard with a toast when
        // none is given.
        std::function<void(const QString &link)> copyLink = {};
    };

    CloudSharingDialog(platform::Share share, std::weak_ptr<CollaborationMenuViewModel> model,
                       Services services, QWidget *parent = nullptr);
    ~CloudSharingDialog() override;

    // The dialog as the only screen of a sheet's stack, with a Done button that closes it.
    static platform::NavigationController *inNavigationStack(CloudSharingDialog *dialog);
    // "quillary://share-invitation?token=…", the link that accepting starts from.
    static QString invitationLink(const QString &token);

    const platform::Share &share() const { return m_share; }
    bool isOwner() const;
    // The message line's text; empty while there is nothing to tell.
    QString message() const;

    // The dialog's actions, also driven by its buttons.
    QCoro::Task<void> addParticipant(QString userName, Permission permission);
    QCoro::Task<void> changePermission(QString userName, Permission permission);
    QCoro::Task<void> removeParticipant(QString userName);
    void copyInvitationLink();
    QCoro::Task<void> stopSharing();
    QCoro::Task<void> leave();

protected:
    void viewDidLoad() override;

private:
    // Saves the share as changed; true when it was stored.
    QCoro::Task<bool> save(platform::Share changed);
    void rebuild();
    void showMessage(const QString &text);
    void close();

    platform::Share m_share;
    std::weak_ptr<CollaborationMenuViewModel> m_model;
    Services m_services;
    QString m_message;
    // The name being invited, kept while its save runs or after it failed.
    QString m_draftName;
    bool m_busy = false;
};

} // namespace quillary
