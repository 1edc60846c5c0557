#include "CollaborationTestSupport.h"

#include "Quillary/Cloud/CloudKitShareService.h"
#include "Quillary/Cloud/MirroringSharingContainer.h"
#include "Quillary/Collaboration/CloudSharingDialog.h"
#include "Quillary/Collaboration/SharePersistence.h"
#include "Quillary/Foundation/AppLink.h"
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
        platform::FetchRequest request = quillary::DbSnippet::fetchRequest();
        request.predicate = platform::Predicate::equal(quillary::DbSnippet::Keys::id(), id);
        const auto found = database->viewContext().fetch(request);
        if (found.empty()) {
            return std::nullopt;
        }
        return quillary::DbSnippet(found.front());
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

} // namespace
