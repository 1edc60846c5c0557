#pragma once

#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Placeholders/SnippetShareStateProtocol.h"
#include "Quillary/Screens/SnippetActions.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/DbSnippet.h"
#include "Quillary/Store/SettingsRepository.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetsRepository.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Persistence/PersistenceError.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace detailstest {

// Template and plain text get the same string, which suits syntaxes stored as plain text; a rich
// text template is stored encoded instead.
inline quillary::SnippetEntity makeSnippet(const QString &id, const QString &name,
                                           const QString &templateText = QStringLiteral("Hello"),
                                           quillary::HighlighterSyntax syntax
                                           = quillary::HighlighterSyntax::plaintext)
{
    quillary::SnippetEntity snippet;
    snippet.id = id;
    snippet.name = name;
    snippet.lowercasedName = name.toLower();
    snippet.storedTemplate = templateText;
    snippet.storedTemplatePlainText = templateText;
    snippet.syntax = syntax;
    // A fixed instant keeps the snippets independent of the clock, and it means that they tie when
    // sorted by date.
    snippet.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    snippet.lastUpdateAt = snippet.createdAt;
    return snippet;
}

// A store that refuses every deletion, as a full disk or a locked file would.
class RefusingRepository : public quillary::SnippetsRepository
{
public:
    using quillary::SnippetsRepository::SnippetsRepository;
    // Throws before touching the store, whatever the list holds, even when it is empty. The other
    // operations are inherited, so openLibrary can still seed a repository of this type.
    void deleteSnippets(const QStringList &) override
    {
        throw platform::PersistenceError(platform::PersistenceError::Code::SaveFailed,
                                         QStringLiteral("disk full"));
    }
};

// May change every snippet except those it is told to refuse; shares those it is told to.
class ShareState : public quillary::SnippetShareStateProtocol
{
public:
    bool canUpdate(const quillary::SnippetEntity &snippet) override
    {
        return refused.count(snippet.id) == 0;
    }
    bool isShared(const quillary::SnippetEntity &snippet) override
    {
        return shared.count(snippet.id) > 0;
    }
    // Both sets hold snippet ids and start empty, so by default every snippet can be updated and
    // none is shared.
    std::set<QString> refused;
    std::set<QString> shared;
};

// A real library in a temporary folder and a window with a navigation stack to show screens in.
class LibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quillary::CoreDatabase::Environment environment;
        // The environment takes the addresses of fixture members, so these must outlive the
        // database.
        environment.queue = &queue;
        environment.notificationCenter = &center;
        environment.isApplicationActive = [] { return true; };
        database = std::make_unique<quillary::CoreDatabase>(environment);
    }

    void TearDown() override
    {
        // The window goes first, while the repository and database its screens may use still
        // exist.
        window.reset();
        // Objects released with deleteLater wait for an event loop that the test body does not
        // run, so their deletion is delivered by hand here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The repository was built over the database, so it has to go before it.
        repository.reset();
        database.reset();
    }

    // Name another repository type, such as RefusingRepository, to change how the store behaves. A
    // second call replaces the repository but keeps the database, so earlier snippets stay stored.
    template<typename Repository = quillary::SnippetsRepository>
    void openLibrary(const std::vector<quillary::SnippetEntity> &seed)
    {
        repository = std::make_unique<Repository>(*database, sharedSettings);
        if (!seed.empty()) {
            repository->insert(seed, true);
        }
    }

    // Marks the stored record as written by a newer program.
    void markNewerModel(const QString &id)
    {
        platform::FetchRequest request = quillary::DbSnippet::fetchRequest();
        request.predicate = platform::Predicate::equal(quillary::DbSnippet::Keys::id(), id);
        const auto found = database->viewContext().fetch(request);
        // A failed assertion leaves only this helper, and the calling test runs on. The snippet
        // must have been inserted beforehand.
        ASSERT_FALSE(found.empty());
        quillary::DbSnippet(found.front()).setModelVersion(2);
        database->viewContext().save();
    }

    // The window's stack with the screen as its only controller.
    platform::NavigationController &showInWindow(platform::ViewController *screen)
    {
        auto *navigation = new platform::NavigationController(screen);
        window = std::make_unique<platform::Window>();
        window->setRootViewController(navigation);
        window->resize(480, 720);
        window->show();
        // Delivers the pending show and layout events before the caller looks at the screen.
        QCoreApplication::processEvents();
        return *navigation;
    }

    quillary::SnippetActionsServices actionServices()
    {
        // Dereferences the repository, so openLibrary has to have run.
        return quillary::SnippetActionsServices {*repository, shareState, alerts};
    }

    // The alert shown in the window, waited for; none when none comes.
    platform::AlertController *waitForAlert()
    {
        platform::AlertController *alert = nullptr;
        testsupport::waitUntil([&]() {
            // Looked up afresh on each poll, because the alert may appear only after further
            // events. Without a window the result stays null.
            alert = window ? window->findChild<platform::AlertController *>() : nullptr;
            return alert != nullptr;
        });
        return alert;
    }

    // Answers the alert and waits until it has gone.
    void answer(platform::AlertController *alert, int button)
    {
        ASSERT_NE(alert, nullptr);
        // Buttons count from zero: with two actions, 1 passes and 2 fails, printing the alert's
        // message.
        ASSERT_LT(button, alert->actionCount()) << alert->message().toStdString();
        // QPointer turns null once the alert is destroyed, whereas the raw pointer would dangle.
        QPointer<platform::AlertController> guard(alert);
        alert->trigger(button);
        testsupport::waitUntil([&]() {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return guard.isNull();
        });
        QCoreApplication::processEvents();
    }

    testsupport::TempContainer container;
    quillary::ManualDispatchQueue queue;
    platform::NotificationCenter center;
    // Members are destroyed in reverse order of declaration, so the container, queue and
    // notification center above outlast the database.
    std::unique_ptr<quillary::CoreDatabase> database;
    std::shared_ptr<quillary::SharedSettingsRepository> sharedSettings
        = std::make_shared<quillary::SharedSettingsRepository>(platform::UserDefaults::inMemory());
    // Must stay above settings, which is initialised from it. This store is separate from the one
    // behind sharedSettings.
    std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::inMemory();
    quillary::SettingsRepository settings {defaults};
    std::unique_ptr<quillary::SnippetsRepository> repository;
    ShareState shareState;
    quillary::AlertService alerts;
    std::unique_ptr<platform::Window> window;
};

} // namespace detailstest
