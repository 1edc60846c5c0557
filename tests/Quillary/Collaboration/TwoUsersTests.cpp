#include "CollaborationTestSupport.h"

#include "Quillary/Cloud/CloudKitShareService.h"
#include "Quillary/Cloud/MirroringSharingContainer.h"
#include "Quillary/Collaboration/CloudSharingDialog.h"
#include "Quillary/Collaboration/SharePersistence.h"
#include "Quillary/Foundation/AppLink.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Settings/DocumentPickerDelegate.h"
#include "Quillary/Store/DbSnippet.h"

#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Cloud/CloudMirroringContainer.h"
#include "Platform/Cloud/WaitFor.h"
#include "Platform/UI/FormPicker.h"
#include "Platform/UI/FormTextField.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "tests/support/CloudServer.h"
#include "tests/support/EventLoop.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QUuid>

using namespace collaborationtest;
using Permission = platform::ShareParticipant::Permission;
using Acceptance = platform::ShareParticipant::Acceptance;
namespace strings = quillary::LocalizedStrings;

namespace {

// One person's app: a library in a folder of its own mirrored to their cloud account, the share
// service over it and the collaboration model, with the sharing dialog saving as the app does.
struct Person
{
    Person(testsupport::CloudServer &server, const QString &name)
        : account(name)
        , connection(server.connectionString(name))
        , cloud(connection)
    {
        quillary::CoreDatabase::Environment environment;
        environment.cloudServer = connection;
        database = std::make_unique<quillary::CoreDatabase>(environment);
        sharing
            = std::make_shared<quillary::MirroringSharingContainer>(database->mirroringContainer());
        service = std::make_unique<quillary::CloudKitShareService>(
            *database, settings, quillary::CloudKitShareService::Collaborators {sharing, cloud});
        quillary::CollaborationMenuViewModel::Services services {
            *service,  *sharing, *database,
            *settings, alerts,   []() -> QCoro::Task<bool> { co_return true; }};
        services.presentationHost = [this] { return root; };
        services.persistShare = [this](platform::Share share) {
            return quillary::persistShareAndParticipants(cloud.privateCloudDatabase(), *sharing,
                                                         *database->cloudStore(), std::move(share));
        };
        services.sleep = [](int) -> QCoro::Task<void> { co_return; };
        model = std::make_shared<quillary::CollaborationMenuViewModel>(std::move(services));
        root = new platform::ViewController;
        window.setRootViewController(root);
        window.resize(700, 800);
        window.show();
    }

    ~Person()
    {
        window.setRootViewController(new platform::ViewController);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::optional<quillary::DbSnippet> record(const QString &id)
    {
        return testsupport::storedSnippet(*database, id);
    }

    // The library's snippets of that name: a private copy of someone else's snippet has an id
    // of its own.
    std::vector<quillary::DbSnippet> named(const QString &name)
    {
        platform::FetchRequest request = quillary::DbSnippet::fetchRequest();
        request.predicate = platform::Predicate::equal(quillary::DbSnippet::Keys::name(), name);
        std::vector<quillary::DbSnippet> found;
        for (const platform::ManagedObjectPtr &object : database->viewContext().fetch(request)) {
            found.emplace_back(object);
        }
        return found;
    }

    // One import of the server's changes, as a notification or the timer would start it.
    bool importNow() { return platform::waitFor(database->mirroringContainer()->importNow()); }

    // A snippet of the library in the private cloud store, shared or not.
    void addSnippet(const quillary::SnippetEntity &snippet)
    {
        const quillary::DbSnippet stored = snippet.makeDbSnippet(database->viewContext());
        database->viewContext().assign(stored.object(), database->cloudStore()->name());
        database->viewContext().save();
    }

    quillary::CloudSharingDialog *dialog() const
    {
        return root->presentedViewController()
            ? root->presentedViewController()->findChild<quillary::CloudSharingDialog *>()
            : nullptr;
    }

    QString account;
    QByteArray connection;
    testsupport::TempContainer folders;
    platform::CloudContainer cloud;
    std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::inMemory();
    std::shared_ptr<quillary::SettingsRepository> settings
        = std::make_shared<quillary::SettingsRepository>(defaults);
    std::unique_ptr<quillary::CoreDatabase> database;
    std::shared_ptr<quillary::MirroringSharingContainer> sharing;
    std::unique_ptr<quillary::CloudKitShareService> service;
    ScriptedAlerts alerts;
    std::shared_ptr<quillary::CollaborationMenuViewModel> model;
    platform::Window window;
    platform::ViewController *root = nullptr;
};

QString unique(const char *prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

void press(QWidget *screen, const QString &name)
{
    auto *button = screen->findChild<QPushButton *>(name);
    ASSERT_NE(button, nullptr) << qPrintable(name);
    ASSERT_TRUE(button->isEnabled()) << qPrintable(name);
    button->click();
}

std::optional<platform::ShareParticipant> participant(const platform::Share &share,
                                                      const QString &userName)
{
    for (const platform::ShareParticipant &one : share.participants) {
        if (one.userName == userName) {
            return one;
        }
    }
    return std::nullopt;
}

// The owner shares the snippet through the model, which opens the sharing dialog; each guest is
// invited there and accepts the copied link into their shared store, where the snippet arrives.
// Answers the owner's dialog.
quillary::CloudSharingDialog *shareWith(Person &owner, const quillary::SnippetEntity &snippet,
                                        const std::vector<Person *> &guests, Permission permission)
{
    owner.alerts.promptAnswers = {QStringLiteral("Team")};
    platform::waitFor(owner.model->createShare({snippet}));
    EXPECT_TRUE(owner.alerts.errorAlerts.empty());
    if (!testsupport::waitUntil([&] { return owner.dialog() != nullptr; })) {
        ADD_FAILURE() << "no sharing dialog";
        return nullptr;
    }
    quillary::CloudSharingDialog *dialog = owner.dialog();
    for (Person *guest : guests) {
        dialog->findChild<platform::FormTextField *>(QStringLiteral("inviteAccountName"))
            ->setText(guest->account);
        dialog->findChild<platform::FormPicker *>(QStringLiteral("invitePermission"))
            ->setCurrentValue(static_cast<int>(permission));
        const std::size_t before = dialog->share().participants.size();
        press(dialog, QStringLiteral("inviteButton"));
        if (!testsupport::waitUntil(
                [&] { return dialog->share().participants.size() == before + 1; }, 15000)) {
            ADD_FAILURE() << "not invited: " << qPrintable(dialog->message());
            return nullptr;
        }
        press(dialog, QStringLiteral("copyInvitationLink"));
        const auto link = quillary::appLink::parse(QGuiApplication::clipboard()->text());
        const std::optional<QString> token
            = link ? link->firstValue(QStringLiteral("token")) : std::nullopt;
        if (!token) {
            ADD_FAILURE() << "no invitation link";
            return nullptr;
        }
        const platform::ShareMetadata metadata
            = platform::waitFor(guest->cloud.fetchShareMetadata(*token));
        platform::waitFor(
            guest->service->acceptInvitation(metadata, guest->database->sharedStore()));
        if (!testsupport::waitUntil([&] { return guest->record(snippet.id).has_value(); }, 20000)) {
            ADD_FAILURE() << "the snippet did not reach " << qPrintable(guest->account);
            return nullptr;
        }
    }
    return dialog;
}

// The owner shares a snippet, invites a reader through the sharing dialog and hands over the
// link; the reader accepts it and may not change the snippet; the owner makes them a writer and
// their next change reaches the owner.
TEST(TwoUsers, AReaderJoinsByTheLinkIsRefusedAndWritesOnceGrantedReadWrite)
{
    QUILLARY_CLOUD_SERVER(server);
    Person owner(*server, unique("owner"));
    Person reader(*server, unique("reader"));
    ASSERT_TRUE(owner.database->mirroringContainer());

    const quillary::SnippetEntity snippet
        = makeSnippet(QStringLiteral("shared-greeting"), QStringLiteral("Greeting"));
    const quillary::DbSnippet stored = snippet.makeDbSnippet(owner.database->viewContext());
    owner.database->viewContext().assign(stored.object(), owner.database->cloudStore()->name());
    owner.database->viewContext().save();

    // Creating the share opens its sharing dialog.
    owner.alerts.promptAnswers = {QStringLiteral("Team")};
    platform::waitFor(owner.model->createShare({snippet}));
    ASSERT_TRUE(owner.alerts.errorAlerts.empty())
        << qPrintable(owner.alerts.errorAlerts[0].message);
    ASSERT_TRUE(testsupport::waitUntil([&] { return owner.dialog() != nullptr; }));
    quillary::CloudSharingDialog *dialog = owner.dialog();
    EXPECT_TRUE(dialog->isOwner());

    dialog->findChild<platform::FormTextField *>(QStringLiteral("inviteAccountName"))
        ->setText(reader.account);
    press(dialog, QStringLiteral("inviteButton"));
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return dialog->share().participants.size() == 2; }, 15000))
        << qPrintable(dialog->message());
    press(dialog, QStringLiteral("copyInvitationLink"));
    const auto link = quillary::appLink::parse(QGuiApplication::clipboard()->text());
    ASSERT_TRUE(link.has_value());
    const std::optional<QString> token = link->firstValue(QStringLiteral("token"));
    ASSERT_TRUE(token.has_value());

    // The reader accepts the link into their shared store; the snippet arrives, read-only.
    const platform::ShareMetadata metadata
        = platform::waitFor(reader.cloud.fetchShareMetadata(*token));
    EXPECT_EQ(metadata.permission, Permission::readOnly);
    platform::waitFor(reader.service->acceptInvitation(metadata, reader.database->sharedStore()));
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return reader.record(snippet.id).has_value(); }, 20000));
    EXPECT_FALSE(reader.service->canUpdate(snippet));
    EXPECT_FALSE(reader.service->isOwner(snippet));
    // Their copy cannot reach the owner: a change made anyway stays theirs.
    {
        quillary::DbSnippet mine = *reader.record(snippet.id);
        mine.setName(QStringLiteral("Refused"));
        mine.setVersion(mine.version() + 1);
        reader.database->viewContext().save();
    }
    testsupport::spinFor(1500);
    EXPECT_EQ(owner.record(snippet.id)->name(), QStringLiteral("Greeting"));
    // The server refused it, and its version came back on the reader's side.
    platform::waitFor(reader.database->mirroringContainer()->exportNow());
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            const auto mine = reader.record(snippet.id);
            return mine && mine->name() == QStringLiteral("Greeting");
        },
        10000));

    // The owner makes the reader a writer through the same dialog.
    auto *permission = dialog->findChild<QComboBox *>(QStringLiteral("participantPermission"));
    ASSERT_NE(permission, nullptr);
    permission->setCurrentIndex(1);
    emit permission->activated(1);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            for (const auto &participant : dialog->share().participants) {
                if (participant.userName == reader.account) {
                    return participant.permission == Permission::readWrite;
                }
            }
            return false;
        },
        15000));

    // The reader's next change arrives at the owner.
    ASSERT_TRUE(testsupport::waitUntil([&] { return reader.service->canUpdate(snippet); }, 20000));
    {
        quillary::DbSnippet mine = *reader.record(snippet.id);
        mine.setName(QStringLiteral("Written by the reader"));
        mine.setVersion(mine.version() + 1);
        reader.database->viewContext().save();
    }
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            const auto theirs = owner.record(snippet.id);
            return theirs && theirs->name() == QStringLiteral("Written by the reader");
        },
        20000));
}

// Managing who takes part: the owner removes one participant through the dialog, whose library
// loses the share's snippet on its next import; another leaves through their own dialog, keeping
// a private copy, and is no longer among the share's participants.
TEST(TwoUsers, ARemovedParticipantLosesTheSnippetAndOneWhoLeavesKeepsACopy)
{
    QUILLARY_CLOUD_SERVER(server);
    Person owner(*server, unique("owner"));
    Person removed(*server, unique("removed"));
    Person leaving(*server, unique("leaving"));
    const quillary::SnippetEntity snippet
        = makeSnippet(QStringLiteral("shared-notes"), QStringLiteral("Notes"));
    owner.addSnippet(snippet);
    quillary::CloudSharingDialog *dialog
        = shareWith(owner, snippet, {&removed, &leaving}, Permission::readWrite);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->share().participants.size(), 3u);

    // The owner removes a participant.
    QWidget *row = dialog->findChild<QWidget *>(QStringLiteral("participant:") + removed.account);
    ASSERT_NE(row, nullptr);
    press(row, QStringLiteral("participantRemove"));
    // The server may keep a removed participant for its records, as removed.
    const auto takesPart = [](const platform::Share &share, const QString &userName) {
        const std::optional<platform::ShareParticipant> found = participant(share, userName);
        return found && found->acceptance != Acceptance::removed;
    };
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return !takesPart(dialog->share(), removed.account); }, 15000))
        << qPrintable(dialog->message());
    EXPECT_TRUE(takesPart(dialog->share(), leaving.account));
    EXPECT_EQ(dialog->findChild<QWidget *>(QStringLiteral("participant:") + removed.account),
              nullptr);
    ASSERT_TRUE(removed.importNow());
    EXPECT_FALSE(removed.record(snippet.id).has_value());
    EXPECT_FALSE(removed.service->isShared(snippet));

    // The other leaves through their sharing dialog and keeps a copy of their own.
    const std::optional<platform::Share> theirs = leaving.service->share(snippet);
    ASSERT_TRUE(theirs.has_value());
    leaving.model->showSharingOptions(*theirs);
    ASSERT_TRUE(testsupport::waitUntil([&] { return leaving.dialog() != nullptr; }));
    EXPECT_FALSE(leaving.dialog()->isOwner());
    leaving.alerts.alertAnswers = {strings::collaboration::askToKeepLocalCopy::confirm()};
    press(leaving.dialog(), QStringLiteral("leaveShareButton"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return leaving.dialog() == nullptr; }, 20000));
    EXPECT_FALSE(leaving.record(snippet.id).has_value());
    std::vector<quillary::DbSnippet> copies = leaving.named(QStringLiteral("Notes"));
    ASSERT_EQ(copies.size(), 1u);
    const quillary::SnippetEntity copy = quillary::SnippetEntity::fromDbSnippet(copies.front());
    EXPECT_FALSE(leaving.service->isShared(copy));
    EXPECT_TRUE(leaving.service->canUpdate(copy));
    EXPECT_TRUE(platform::waitFor(leaving.service->fetchShares()).empty());
    ASSERT_TRUE(leaving.importNow());
    EXPECT_EQ(leaving.named(QStringLiteral("Notes")).size(), 1u);

    // The owner's share keeps its snippet and has no one left who takes part.
    ASSERT_TRUE(owner.importNow());
    const std::vector<platform::Share> shares = platform::waitFor(owner.service->fetchShares());
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_FALSE(takesPart(shares[0], leaving.account));
    EXPECT_FALSE(takesPart(shares[0], removed.account));
    EXPECT_TRUE(owner.service->isShared(snippet));
    EXPECT_TRUE(owner.record(snippet.id).has_value());
}

// The owner stops sharing through the dialog: the participant's library loses the snippet on its
// next import, and the owner's snippet stays as a private one.
TEST(TwoUsers, WhenTheOwnerStopsSharingTheParticipantLosesItAndTheOwnerKeepsItPrivately)
{
    QUILLARY_CLOUD_SERVER(server);
    Person owner(*server, unique("owner"));
    Person guest(*server, unique("guest"));
    const quillary::SnippetEntity snippet
        = makeSnippet(QStringLiteral("shared-plan"), QStringLiteral("Plan"));
    owner.addSnippet(snippet);
    quillary::CloudSharingDialog *dialog
        = shareWith(owner, snippet, {&guest}, Permission::readOnly);
    ASSERT_NE(dialog, nullptr);

    owner.alerts.alertAnswers = {strings::common::continue_()};
    press(dialog, QStringLiteral("stopSharingButton"));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return owner.dialog() == nullptr && !owner.service->isShared(snippet); }, 20000));
    EXPECT_TRUE(owner.alerts.errorAlerts.empty());
    ASSERT_TRUE(owner.record(snippet.id).has_value());
    EXPECT_EQ(owner.record(snippet.id)->name(), QStringLiteral("Plan"));
    EXPECT_TRUE(platform::waitFor(owner.service->fetchShares()).empty());

    ASSERT_TRUE(guest.importNow());
    EXPECT_FALSE(guest.record(snippet.id).has_value());
    EXPECT_TRUE(platform::waitFor(guest.service->fetchShares()).empty());
}

// The share service passes over a share it cannot end; a share still listed afterwards fails the
// deletion, so the import does not go on as if it were gone.
using DeletingEveryShare = CollaborationFixture;

TEST_F(DeletingEveryShare, FailsWhileAShareIsLeftOrTheSharesCannotBeListed)
{
    EXPECT_NO_THROW(platform::waitFor(quillary::deleteEveryShare(*shareService)));

    shareService->allShares
        = {makeShare(QStringLiteral("zone-a"), true), makeShare(QStringLiteral("zone-b"), false)};
    try {
        platform::waitFor(quillary::deleteEveryShare(*shareService));
        ADD_FAILURE() << "a left share was not reported";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Not every share could be deleted: 2 left.");
    }

    shareService->allShares.clear();
    shareService->failures[QStringLiteral("fetchShares")] = QStringLiteral("no answer");
    try {
        platform::waitFor(quillary::deleteEveryShare(*shareService));
        ADD_FAILURE() << "the listing's failure was not passed on";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "no answer");
    }
}

// Deleting the shares before an import: the owner's share is deleted and the participant's
// accepted one left, each keeping the snippet as a private copy; none is left to report.
TEST(TwoUsers, DeletingEveryShareForAnImportEndsOwnSharesAndLeavesOthersKeepingCopies)
{
    QUILLARY_CLOUD_SERVER(server);
    Person owner(*server, unique("owner"));
    Person guest(*server, unique("guest"));
    const quillary::SnippetEntity shared
        = makeSnippet(QStringLiteral("shared-list"), QStringLiteral("List"));
    const quillary::SnippetEntity theirOwn
        = makeSnippet(QStringLiteral("guest-own"), QStringLiteral("Own"));
    owner.addSnippet(shared);
    guest.addSnippet(theirOwn);
    ASSERT_NE(shareWith(owner, shared, {&guest}, Permission::readWrite), nullptr);
    guest.alerts.promptAnswers = {QStringLiteral("Guest's")};
    platform::waitFor(guest.model->createShare({theirOwn}));
    ASSERT_TRUE(guest.service->isShared(theirOwn));
    ASSERT_EQ(platform::waitFor(guest.service->fetchShares()).size(), 2u);

    platform::waitFor(quillary::deleteEveryShare(*guest.service));
    EXPECT_TRUE(platform::waitFor(guest.service->fetchShares()).empty());
    // Their own snippet keeps its id; the copy of the owner's has one of its own.
    EXPECT_FALSE(guest.record(shared.id).has_value());
    std::vector<quillary::DbSnippet> copies = guest.named(QStringLiteral("List"));
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_TRUE(guest.record(theirOwn.id).has_value());
    for (const quillary::SnippetEntity &kept :
         {quillary::SnippetEntity::fromDbSnippet(copies.front()), theirOwn}) {
        SCOPED_TRACE(kept.name.toStdString());
        EXPECT_FALSE(guest.service->isShared(kept));
        EXPECT_TRUE(guest.service->canUpdate(kept));
    }
    // The owner's share lost its participant, not its snippet.
    ASSERT_TRUE(owner.importNow());
    EXPECT_TRUE(owner.service->isShared(shared));

    platform::waitFor(quillary::deleteEveryShare(*owner.service));
    EXPECT_TRUE(platform::waitFor(owner.service->fetchShares()).empty());
    ASSERT_TRUE(owner.record(shared.id).has_value());
    EXPECT_FALSE(owner.service->isShared(shared));
    // The guest's copy is theirs: the owner's deletion does not take it.
    ASSERT_TRUE(guest.importNow());
    EXPECT_EQ(guest.named(QStringLiteral("List")).size(), 1u);
}

} // namespace
