/*
 * Wires the main window: it takes the screens' services from the shared containers and gives the
 * screens closures that create or present one another. mainServices() builds the snippet list
 * services once and copies them into the factories for the collections column and the snippets
 * column, so both make their lists with the same dependencies. Closures that need the main
 * controller look it up when they are called, because it does not exist yet while they are being
 * built.
 */
#include "Quillary/MainWindow.h"

#include "Quillary/App/AppDependencies.h"
#include "Quillary/App/SharedServices.h"
#include "Quillary/App/StoreReviewService.h"
#include "Quillary/AppAddSnippetScreen.h"
#include "Quillary/Cloud/CloudKitShareServiceProtocol.h"
#include "Quillary/Cloud/ShareServiceProtocol.h"
#include "Quillary/Collaboration/CollaborationMenuViewModel.h"
#include "Quillary/Collaboration/CollaborationPresenters.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Foundation/SystemDispatchQueue.h"
#include "Quillary/Placeholders/FilledSnippetProvider.h"
#include "Quillary/Screens/CollectionViewController.h"
#include "Quillary/Screens/CollectionsScreen.h"
#include "Quillary/Screens/MainViewController.h"
#include "Quillary/Screens/PlaceholderScreens.h"
#include "Quillary/Screens/SnippetActions.h"
#include "Quillary/Screens/SnippetDetailsViewController.h"
#include "Quillary/Screens/SnippetsViewController.h"
#include "Quillary/Settings/AboutsView.h"

#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/Window.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

namespace quillary {

namespace {

// Runs an awaited operation to its end without anyone waiting for it; its own failures are its
// own to tell.
template<typename Make>
void startDetached(Make make)
{
    // The callable is passed as a parameter, so it is moved into the coroutine's frame and lives
    // there, with all it captured, until the awaited task ends; a capture of this lambda would be
    // gone at the end of the statement. The returned task can be dropped, because a QCoro task
    // starts at once and runs on without its Task object.
    [](Make make) -> QCoro::Task<void> { co_await make(); }(std::move(make));
}

SnippetDetailsScreen *makeDetails()
{
    // Starts from the controller's own app services and sets just the factory for the add-snippet
    // screen on top of them.
    SnippetDetailsViewController::Services services = SnippetDetailsViewController::appServices();
    services.makeAddSnippetScreen = makeAppAddSnippetScreen;
    return new SnippetDetailsViewController(std::move(services));
}

// The four row actions of every snippet list of the window.
SnippetRowActionHandlers rowActionHandlers()
{
    return snippetRowActionHandlers(
        appSnippetActionsServices(),
        [](const SnippetEntity &snippet, platform::ViewController &list) {
            // The container is asked when the action runs, and the list it ran in goes along to
            // fillAndCopy.
            AppDependencies::shared().filledSnippetProvider().fillAndCopy(snippet, &list);
        });
}

SnippetsViewController *makeSnippetsList(const SnippetsViewController::Services &services)
{
    auto *list = new SnippetsViewController(services);
    // The list has to exist first, since the actions are built for this very list.
    list->setRowActionsProvider(snippetSwipeActions(*list, rowActionHandlers()));
    return list;
}

// The parameter is borrowed for this call only, so the list factory below captures a copy of it to
// use on later pushes.
CollectionsScreen *makeCollections(const SnippetsViewController::Services &listServices)
{
    AppDependencies &dependencies = AppDependencies::shared();
    // Values are matched by position, so their order must follow that of Services. The addresses
    // point to objects of the shared containers, which have to outlive the controller.
    CollectionViewController::Services services {
        dependencies.snippetsRepository(),
        dependencies.settingsRepository(),
        platform::DispatchQueue::main(),
        &dependencies.cloudConnectivityService(),
        &dependencies.cloudKitShareService(),
        &SharedServices::shared().alertService(),
        dependencies.collaborationMenuViewModel().changes(),
        nullptr,
    };
    CollectionViewController::Screens screens;
    screens.showCollaborationMenu
        = [](platform::ViewController &presenter, const QString &collection,
             std::vector<SnippetEntity> snippets) {
              showCollaborationMenu(presenter, collection, std::move(snippets),
                                    AppDependencies::shared().collaborationMenuViewModelPointer());
          };
    // The list pushed while the columns are collapsed answers to the main controller as the
    // column's own list does.
    screens.makeSnippetsList = [listServices](const std::optional<QString> &collection) {
        SnippetsViewController *list = makeSnippetsList(listServices);
        // Looked up for each list made; without a main controller the list simply gets no host.
        if (MainViewController *main = MainViewController::rootViewController()) {
            list->setHost(main);
        }
        list->setShowsAddButton(true);
        list->setCollection(collection);
        return list;
    };
    screens.makeSnippetDetails = [](const SnippetEntity &snippet) -> platform::ViewController * {
        SnippetDetailsScreen *details = makeDetails();
        // Configured before it is returned, so the caller receives a screen that already has its
        // snippet.
        details->configure(snippet);
        return details;
    };
    screens.searchResultActions = [](SnippetsSearchResultsViewController &results) {
        return snippetSwipeActions(results, rowActionHandlers());
    };
    screens.presentAddSnippet = [](platform::ViewController &,
                                   const std::optional<QString> &collection) {
        // The presenter handed in is ignored: the main controller presents the editor instead,
        // empty and for the given collection. Without a main controller the tap does nothing.
        if (MainViewController *main = MainViewController::rootViewController()) {
            main->presentAddSnippet(MainViewController::NewSnippetSource::empty, collection, true);
        }
    };
    return new CollectionViewController(std::move(services), std::move(screens));
}

MainViewController::Services mainServices()
{
    AppDependencies &dependencies = AppDependencies::shared();
    SnippetsViewController::Services listServices {
        dependencies.snippetsRepository(),
        dependencies.settingsRepository(),
        SystemDispatchQueue::mainQueue(),
        &dependencies.cloudKitShareService(),
        &SharedServices::shared().alertService(),
        dependencies.collaborationMenuViewModel().changes(),
        nullptr,
        &dependencies.tagsRepository(),
    };
    return MainViewController::Services {
        dependencies.snippetsRepository(),
        dependencies.settingsRepository(),
        SystemDispatchQueue::mainQueue(),
        [listServices] { return makeCollections(listServices); },
        [listServices] { return makeSnippetsList(listServices); },
        [] { return makeDetails(); },
        [] { return new AboutsView; },
        [] {
            startDetached([] {
                return AppDependencies::shared().storeReviewService().requestReviewIfNeeded();
            });
        },
        [](platform::ViewController &presenter, MainViewController::NewSnippetSource source,
           const std::optional<QString> &collection, bool logAddTapped) {
            // Only the clipboard source is told apart; any other source opens the editor with a
            // plain new snippet.
            presentAddSnippet(presenter,
                              source == MainViewController::NewSnippetSource::clipboard
                                  ? AddSnippetViewController::Mode::newFromClipboard()
                                  : AddSnippetViewController::Mode::newSnippet(),
                              collection, logAddTapped, appSnippetActionsServices());
        },
        [](platform::ViewController &presenter, const SnippetEntity &snippet) {
            editSnippet(presenter, snippet, appSnippetActionsServices());
        },
        [](const QString &id, const QString &code) {
            // The id and the code are captured by value because the caller's references may end
            // before the operation does. startDetached keeps these copies alive until
            // openSharedSnippet has finished.
            startDetached([id, code] {
                return AppDependencies::shared().shareService().openSharedSnippet(id, code);
            });
        },
        QCoreApplication::applicationVersion(),
    };
}

} // namespace

void applyAppTint()
{
    const ColorAsset accent(QStringLiteral("Accent"));
    platform::Colors::setTint(accent.light(), accent.dark());
}

void setUpMainWindow(platform::Window &window)
{
    window.setWindowTitle(QStringLiteral("Quillary"));
    // A public link's snippet opens unsaved in the editor, over the collections column.
    AppDependencies::shared().setSharedSnippetOpener([](const SnippetEntity &snippet) {
        // Until there is a root controller with a collections column, the opener answers false and
        // opens nothing.
        MainViewController *root = MainViewController::rootViewController();
        CollectionsScreen *collections = root ? root->collectionsViewController() : nullptr;
        if (!collections) {
            return false;
        }
        // The snippet goes in without a collection and without logging an add tap; a null result
        // is reported as not opened.
        return presentAddSnippet(*collections, AddSnippetViewController::Mode::deeplink(snippet),
                                 std::nullopt, false, appSnippetActionsServices())
            != nullptr;
    });
    // mainServices() is evaluated before the controller's constructor runs, so its closures must
    // not expect a main controller at that moment.
    window.setRootViewController(new MainViewController(mainServices()));
    window.resize(900, 600);
}

} // namespace quillary
