/*
 * Shows who takes part in a share and lets the owner invite, change, remove or stop, and a
 * participant leave. The form is built anew from m_share, m_message, m_draftName and m_busy on
 * each change, so methods set those members first and then call rebuild. The owner's edits change
 * a copy of the share and pass it to save, which adopts what the store returns. Every wait may
 * outlast the dialog: coroutines hold a QPointer to it and test that before touching a member
 * again.
 */
#include "Quillary/Collaboration/CloudSharingDialog.h"

#include "Quillary/Collaboration/CollaborationForm.h"
#include "Quillary/Collaboration/CollaborationMenuViewModel.h"
#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/AppLink.h"
#include "Quillary/Foundation/CopyToPasteboard.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/ShowToast.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/FormButton.h"
#include "Platform/UI/FormPicker.h"
#include "Platform/UI/FormSection.h"
#include "Platform/UI/FormTextField.h"
#include "Platform/UI/FormView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace quillary {

namespace {

namespace texts = LocalizedStrings::collaboration::sharingDialog;

// A participant with the permission none is shown as read-only. There is no default label, so a
// compiler that checks switches can point out a permission added later.
QString permissionText(platform::ShareParticipant::Permission permission)
{
    switch (permission) {
    case platform::ShareParticipant::Permission::readWrite:
        return texts::permission::readWrite();
    case platform::ShareParticipant::Permission::readOnly:
    case platform::ShareParticipant::Permission::none:
        break;
    }
    return texts::permission::readOnly();
}

QString acceptanceText(platform::ShareParticipant::Acceptance acceptance)
{
    switch (acceptance) {
    case platform::ShareParticipant::Acceptance::accepted:
        return texts::acceptance::accepted();
    case platform::ShareParticipant::Acceptance::removed:
        return texts::acceptance::removed();
    case platform::ShareParticipant::Acceptance::pending:
        break;
    }
    return texts::acceptance::pending();
}

// Plain text is forced because QLabel would otherwise guess the format, and a user name or error
// text with markup in it would be rendered. A pixelSize of 0 keeps the label's own font size.
QLabel *textLabel(const QString &text, platform::Colors::Name color, int pixelSize = 0)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, platform::Colors::named(color));
    label->setPalette(palette);
    if (pixelSize > 0) {
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        label->setFont(font);
    }
    return label;
}

// The enum values travel as integers in the options; the invite button's handler in rebuild casts
// them back.
void addPermissions(platform::FormPicker *picker)
{
    picker->addOption(texts::permission::readOnly(),
                      static_cast<int>(platform::ShareParticipant::Permission::readOnly));
    picker->addOption(texts::permission::readWrite(),
                      static_cast<int>(platform::ShareParticipant::Permission::readWrite));
}

// Matches the exact name, including case, and returns end() when there is none. The iterator
// points into the share passed in, so callers search the copy they are about to edit, and adding
// or erasing a participant invalidates it.
std::vector<platform::ShareParticipant>::iterator findParticipant(platform::Share &share,
                                                                  const QString &userName)
{
    return std::find_if(share.participants.begin(), share.participants.end(),
                        [&](const platform::ShareParticipant &participant) {
                            return participant.userName == userName;
                        });
}

} // namespace

// The model is held weakly: the dialog does not keep it alive, and each use has to lock it and
// cope with its absence.
CloudSharingDialog::CloudSharingDialog(platform::Share share,
                                       std::weak_ptr<CollaborationMenuViewModel> model,
                                       Services services, QWidget *parent)
    : platform::ViewController(parent)
    , m_share(std::move(share))
    , m_model(std::move(model))
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("cloudSharingDialog"));
    setTitle(texts::title());
}

CloudSharingDialog::~CloudSharingDialog() = default;

// Wraps the dialog in a sheet with a Done button. Callers present the returned controller, not the
// dialog, and close() accounts for that.
platform::NavigationController *CloudSharingDialog::inNavigationStack(CloudSharingDialog *dialog)
{
    auto *stack = new platform::NavigationController(dialog);
    stack->setObjectName(QStringLiteral("cloudSharingSheet"));
    stack->setModalPresentationStyle(platform::ViewController::PresentationStyle::Sheet);
    // The button's action reaches the dialog through this pointer and does nothing once the dialog
    // is gone.
    QPointer<CloudSharingDialog> guard(dialog);
    dialog->navigationItem()->setRightItems({new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Done,
        [guard] {
            if (guard) {
                guard->close();
            }
        },
        dialog)});
    return stack;
}

QString CloudSharingDialog::invitationLink(const QString &token)
{
    return appLink::shareInvitation(token);
}

bool CloudSharingDialog::isOwner() const
{
    return isOwnedByCurrentUser(m_share);
}

QString CloudSharingDialog::message() const
{
    return m_message;
}

void CloudSharingDialog::viewDidLoad()
{
    // Labels get their colours as fixed palette entries when they are built, so a change of scheme
    // needs a new form. With this as the context, the connection ends with the dialog.
    connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, this,
            [this] { rebuild(); });
    rebuild();
}

// Inside a navigation stack the controller around the dialog is what was presented, so that one is
// dismissed; a dialog shown alone dismisses itself.
void CloudSharingDialog::close()
{
    if (navigationController()) {
        navigationController()->dismiss(true);
    } else {
        dismiss(true);
    }
}

// Replaces the message and redraws. An empty text takes the line away, since rebuild adds it only
// for a message that is not empty.
void CloudSharingDialog::showMessage(const QString &text)
{
    m_message = text;
    rebuild();
}

// The last step of inviting, changing a permission and removing. Until persist returns, m_share
// keeps the old state, so after a failure the form shows the participants as they were. The result
// tells whether the share was stored, even if the dialog closed meanwhile.
QCoro::Task<bool> CloudSharingDialog::save(platform::Share changed)
{
    // Both are copied into locals before the wait, because the members cannot be read afterwards
    // if the dialog has been destroyed.
    QPointer<CloudSharingDialog> guard(this);
    std::weak_ptr<CollaborationMenuViewModel> model = m_model;
    std::exception_ptr failure;
    std::optional<platform::Share> stored;
    // Set before the first wait: the edits test m_busy and return, so two changes cannot start
    // from the same old share and overwrite each other. The rebuild shows the disabled controls.
    m_busy = true;
    rebuild();
    try {
        // Thrown inside the try so that a missing service takes the same path as a failed save,
        // with the model told and the message shown.
        if (!m_services.persist) {
            throw std::runtime_error("The share cannot be saved here");
        }
        stored = co_await m_services.persist(changed);
    } catch (...) {
        failure = std::current_exception();
    }
    // The model hears of the outcome before the guard is tested, so it learns of a save that
    // finished after the dialog was closed.
    if (failure) {
        if (auto strong = model.lock()) {
            strong->failedToSaveShare(failure);
        }
    } else if (auto strong = model.lock()) {
        strong->didSaveShare(*stored);
    }
    // Everything below touches members, so a destroyed dialog must leave here.
    if (!guard) {
        co_return !failure;
    }
    m_busy = false;
    if (failure) {
        showMessage(texts::error::couldNotSave() + QLatin1Char(' ')
                    + AlertService::localizedDescription(failure));
        co_return false;
    }
    // Takes the share that persist returned, not the one sent, so the next edit starts from the
    // stored state.
    m_share = *stored;
    // Without this the rebuild would put the name just invited back into the field.
    m_draftName.clear();
    showMessage(QString());
    co_return true;
}

// A caller who is not the owner, or a save in progress, ends the call silently; an empty or
// already present name gets a message in the form.
QCoro::Task<void> CloudSharingDialog::addParticipant(QString userName, Permission permission)
{
    // Trimmed before the comparison, so " anna " is recognised as the participant "anna" and not
    // added a second time.
    userName = userName.trimmed();
    if (!isOwner() || m_busy) {
        co_return;
    }
    if (userName.isEmpty()) {
        showMessage(texts::error::emptyName());
        co_return;
    }
    // Kept before any message or save, because both rebuild the form and the new name field is
    // filled from here. A refused name can then be corrected rather than typed again.
    m_draftName = userName;
    platform::Share changed = m_share;
    const auto existing = findParticipant(changed, userName);
    // Only an entry marked as removed may be invited again. A pending or accepted one is refused,
    // so a name does not appear twice in the list.
    if (existing != changed.participants.end()
        && existing->acceptance != platform::ShareParticipant::Acceptance::removed) {
        showMessage(texts::error::alreadyParticipant());
        co_return;
    }
    if (existing != changed.participants.end()) {
        // Someone removed earlier is invited again.
        existing->permission = permission;
        existing->acceptance = platform::ShareParticipant::Acceptance::pending;
    } else {
        changed.participants.push_back(
            {userName, permission, platform::ShareParticipant::Acceptance::pending, false});
    }
    co_await save(std::move(changed));
}

// Finds the participant by name, as the list may have been replaced since the row was built. A
// vanished name, the share's owner or an unchanged permission ends without a save.
QCoro::Task<void> CloudSharingDialog::changePermission(QString userName, Permission permission)
{
    if (!isOwner() || m_busy) {
        co_return;
    }
    platform::Share changed = m_share;
    const auto participant = findParticipant(changed, userName);
    if (participant == changed.participants.end() || participant->isOwner
        || participant->permission == permission) {
        co_return;
    }
    participant->permission = permission;
    co_await save(std::move(changed));
}

QCoro::Task<void> CloudSharingDialog::removeParticipant(QString userName)
{
    if (!isOwner() || m_busy) {
        co_return;
    }
    // Edited as a copy: if the save fails, m_share still holds the participant and the row stays.
    platform::Share changed = m_share;
    const auto participant = findParticipant(changed, userName);
    if (participant == changed.participants.end() || participant->isOwner) {
        co_return;
    }
    changed.participants.erase(participant);
    co_await save(std::move(changed));
}

// Needs no busy check because it changes nothing. A copyLink service replaces both the pasteboard
// and the toast, so it has to give its own feedback.
void CloudSharingDialog::copyInvitationLink()
{
    if (!isOwner() || !m_share.invitationToken) {
        return;
    }
    const QString link = invitationLink(*m_share.invitationToken);
    if (m_services.copyLink) {
        m_services.copyLink(link);
        return;
    }
    copyToPasteboard(link, PasteboardFormat::plainText);
    showToast(LocalizedStrings::common::copiedToClipboard(), 1);
}

// Does not end the share itself: it asks, closes the dialog and leaves the rest to the model's
// didStopSharing. Without an alert service it goes ahead unasked.
QCoro::Task<void> CloudSharingDialog::stopSharing()
{
    if (!isOwner() || m_busy) {
        co_return;
    }
    QPointer<CloudSharingDialog> guard(this);
    if (m_services.alertService) {
        const QStringList buttons {LocalizedStrings::common::cancel(),
                                   LocalizedStrings::common::continue_()};
        const QString answer = co_await m_services.alertService->showAlert(
            this, LocalizedStrings::collaboration::confirmToStopSharing::message(),
            LocalizedStrings::collaboration::confirmToStopSharing::informativeText(), buttons);
        // The guard comes first, as the dialog may have been closed while the question was open.
        // Any answer but "continue" counts as a refusal.
        if (!guard || answer != LocalizedStrings::common::continue_()) {
            co_return;
        }
    }
    // Share and model are copied before close(), after which the dialog and its members may no
    // longer be used.
    const platform::Share stopped = m_share;
    std::weak_ptr<CollaborationMenuViewModel> model = m_model;
    close();
    if (auto strong = model.lock()) {
        strong->didStopSharing(stopped);
    }
}

// For participants only; the owner stops sharing instead. Without a leave service the call does
// nothing.
QCoro::Task<void> CloudSharingDialog::leave()
{
    if (isOwner() || m_busy || !m_services.leave) {
        co_return;
    }
    QPointer<CloudSharingDialog> guard(this);
    // Applies when there is no alert service to ask with: the local copy is then kept, the choice
    // that loses nothing.
    bool keepCopy = true;
    if (m_services.alertService) {
        const QString keep = LocalizedStrings::collaboration::askToKeepLocalCopy::confirm();
        const QString remove = LocalizedStrings::collaboration::askToKeepLocalCopy::delete_();
        const QStringList buttons {keep, remove, LocalizedStrings::common::cancel()};
        const QString answer = co_await m_services.alertService->showAlert(
            this, LocalizedStrings::collaboration::askToKeepLocalCopy::message(), QString(),
            buttons);
        // Cancel is neither of the two named answers, so it ends here, as does any unexpected
        // text, and only an explicit "delete" gives up the copy.
        if (!guard || (answer != keep && answer != remove)) {
            co_return;
        }
        keepCopy = answer == keep;
    }
    m_busy = true;
    rebuild();
    std::exception_ptr failure;
    try {
        co_await m_services.leave(m_share, keepCopy);
    } catch (...) {
        failure = std::current_exception();
    }
    // With the dialog gone there is no form left to show a failure in, so the call ends without a
    // report.
    if (!guard) {
        co_return;
    }
    m_busy = false;
    // A failure keeps the dialog open, enabled again and with the reason shown; only success
    // closes it.
    if (failure) {
        showMessage(texts::error::couldNotLeave() + QLatin1Char(' ')
                    + AlertService::localizedDescription(failure));
        co_return;
    }
    close();
}

// Builds the whole form from the members and swaps it for the old one. Anything that must survive,
// such as a half-finished invitation, has to be in a member beforehand, because the old widgets
// are not read.
void CloudSharingDialog::rebuild()
{
    QPointer<CloudSharingDialog> self(this);
    // Wraps an action for a button: the returned closure calls it with the dialog, or does nothing
    // once the dialog is gone.
    const auto later = [self](auto run) {
        return [self, run] {
            if (self) {
                run(*self);
            }
        };
    };
    auto *form = new platform::FormView;

    // The item: thumbnail and title, as the model answers them.
    auto *item = new platform::FormSection;
    auto *itemRow = new QWidget;
    auto *itemLayout = new QHBoxLayout(itemRow);
    itemLayout->setContentsMargins(16, 12, 16, 12);
    itemLayout->setSpacing(12);
    auto *thumbnail = new QLabel;
    thumbnail->setObjectName(QStringLiteral("sharingThumbnail"));
    thumbnail->setFixedSize(48, 48);
    thumbnail->setScaledContents(true);
    std::optional<QString> title;
    // If the model is gone, the title falls back to "-" and the picture stays empty. Bytes that
    // are no readable image do the same for the picture, and its fixed size keeps the row's
    // layout.
    if (auto model = m_model.lock()) {
        title = model->itemTitle(m_share);
        if (const auto bytes = model->itemThumbnail(m_share)) {
            QPixmap pixmap;
            if (pixmap.loadFromData(*bytes)) {
                thumbnail->setPixmap(pixmap);
            }
        }
    }
    itemLayout->addWidget(thumbnail);
    auto *itemTexts = new QVBoxLayout;
    itemTexts->setSpacing(2);
    QLabel *titleLabel = textLabel(title.value_or(QStringLiteral("-")), platform::Colors::Label);
    titleLabel->setObjectName(QStringLiteral("sharingTitle"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    itemTexts->addWidget(titleLabel);
    QLabel *role = textLabel(isOwner() ? texts::youOwn() : texts::youParticipate(),
                             platform::Colors::SecondaryLabel, 13);
    role->setObjectName(QStringLiteral("sharingRole"));
    itemTexts->addWidget(role);
    itemLayout->addLayout(itemTexts, 1);
    item->addRow(itemRow);
    form->addSection(item);

    // Who takes part.
    auto *people = new platform::FormSection(texts::participants());
    people->setObjectName(QStringLiteral("sharingParticipants"));
    for (const platform::ShareParticipant &participant : m_share.participants) {
        if (participant.acceptance == platform::ShareParticipant::Acceptance::removed) {
            // Removed people no longer take part; the server keeps them only for its records.
            continue;
        }
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("participant:") + participant.userName);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(16, 8, 16, 8);
        layout->setSpacing(8);
        auto *names = new QVBoxLayout;
        names->setSpacing(2);
        QString name = participant.userName;
        if (participant.isOwner) {
            name += QStringLiteral(" · ") + texts::owner();
        }
        names->addWidget(textLabel(name, platform::Colors::Label));
        // The owner is shown with full access whatever the entry says, and without an acceptance.
        // Others get both: a reader who has not answered yet reads as read-only, " · ", pending.
        const QString detail = participant.isOwner
            ? permissionText(platform::ShareParticipant::Permission::readWrite)
            : permissionText(participant.permission) + QStringLiteral(" · ")
                + acceptanceText(participant.acceptance);
        QLabel *detailLabel = textLabel(detail, platform::Colors::SecondaryLabel, 13);
        detailLabel->setObjectName(QStringLiteral("participantDetail"));
        names->addWidget(detailLabel);
        layout->addLayout(names, 1);
        // Controls appear only for the owner, and not on the owner's own row. changePermission and
        // removeParticipant repeat both conditions, so they do not rely on what the form shows.
        if (isOwner() && !participant.isOwner) {
            auto *permission = new QComboBox;
            permission->setObjectName(QStringLiteral("participantPermission"));
            permission->addItem(texts::permission::readOnly(),
                                static_cast<int>(Permission::readOnly));
            permission->addItem(texts::permission::readWrite(),
                                static_cast<int>(Permission::readWrite));
            // The index follows the order of the two items above: 0 is read-only, 1 is read and
            // write. The permission none selects 0, in line with permissionText.
            permission->setCurrentIndex(participant.permission == Permission::readWrite ? 1 : 0);
            permission->setEnabled(!m_busy);
            // Copied for the handlers: participant refers into m_share, which a save replaces.
            const QString userName = participant.userName;
            // activated is emitted for a choice by the user and not for setCurrentIndex, so
            // building the row does not start a save.
            connect(permission, &QComboBox::activated, this, [self, permission, userName](int) {
                if (self) {
                    self->changePermission(
                        userName, static_cast<Permission>(permission->currentData().toInt()));
                }
            });
            layout->addWidget(permission);
            auto *remove = new platform::FormButton(texts::removeParticipant(), true);
            remove->setObjectName(QStringLiteral("participantRemove"));
            remove->setMinimumHeight(0);
            remove->setEnabled(!m_busy);
            connect(remove, &QPushButton::clicked, this,
                    later([userName](CloudSharingDialog &dialog) {
                        dialog.removeParticipant(userName);
                    }));
            layout->addWidget(remove);
        }
        people->addRow(row);
    }
    form->addSection(people);

    if (isOwner()) {
        auto *invite = new platform::FormSection(texts::invite::section());
        auto *name = new platform::FormTextField(texts::invite::accountName(),
                                                 texts::invite::accountNamePlaceholder());
        name->setObjectName(QStringLiteral("inviteAccountName"));
        name->setText(m_draftName);
        invite->addRow(name);
        auto *permission = new platform::FormPicker(texts::invite::permission());
        permission->setObjectName(QStringLiteral("invitePermission"));
        addPermissions(permission);
        invite->addRow(permission);
        auto *add = new platform::FormButton(texts::invite::button());
        add->setObjectName(QStringLiteral("inviteButton"));
        add->setEnabled(!m_busy);
        // The handler reads field and picker when clicked, not now. Both sit in the same form as
        // the button.
        connect(add, &QPushButton::clicked, this,
                later([name, permission](CloudSharingDialog &dialog) {
                    dialog.addParticipant(
                        name->text(), static_cast<Permission>(permission->currentValue().toInt()));
                }));
        // Return goes through the button instead of calling addParticipant: click() does nothing
        // on a disabled button, so the key is blocked during a save too.
        connect(name->lineEdit(), &QLineEdit::returnPressed, add, &QPushButton::click);
        invite->addRow(add);
        form->addSection(invite);

        auto *actions = new platform::FormSection;
        auto *copy = new platform::FormButton(texts::copyLink());
        copy->setObjectName(QStringLiteral("copyInvitationLink"));
        // Without a token there is no link to copy. The button ignores m_busy, since copying does
        // not alter the share.
        copy->setEnabled(m_share.invitationToken.has_value());
        connect(copy, &QPushButton::clicked, this,
                later([](CloudSharingDialog &dialog) { dialog.copyInvitationLink(); }));
        actions->addRow(copy);
        auto *stop = new platform::FormButton(
            LocalizedStrings::collaboration::contextMenu::stopSharingShare(), true);
        stop->setObjectName(QStringLiteral("stopSharingButton"));
        stop->setEnabled(!m_busy);
        connect(stop, &QPushButton::clicked, this,
                later([](CloudSharingDialog &dialog) { dialog.stopSharing(); }));
        actions->addRow(stop);
        form->addSection(actions);
    } else {
        // A participant gets leaving as the only action; neither the invite section nor the link
        // is built.
        auto *actions = new platform::FormSection;
        auto *leaveButton = new platform::FormButton(
            LocalizedStrings::collaboration::contextMenu::leaveCollaboration(), true);
        leaveButton->setObjectName(QStringLiteral("leaveShareButton"));
        leaveButton->setEnabled(!m_busy);
        connect(leaveButton, &QPushButton::clicked, this,
                later([](CloudSharingDialog &dialog) { dialog.leave(); }));
        actions->addRow(leaveButton);
        form->addSection(actions);
    }

    if (!m_message.isEmpty()) {
        auto *line = new platform::FormSection;
        QLabel *label = textLabel(m_message, platform::Colors::SystemRed);
        label->setObjectName(QStringLiteral("sharingMessage"));
        label->setContentsMargins(16, 10, 16, 10);
        line->addRow(label);
        form->addSection(line);
    }
    // The new form takes the old one's place only now that it is complete.
    applyCollaborationBackground(form);
    replaceCollaborationForm(this, form);
}

} // namespace quillary
