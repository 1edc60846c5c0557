#include "Quillary/MainWindow.h"

#include "Quillary/App/AppDependencies.h"
#include "Quillary/App/AppLinks.h"
#include "Quillary/App/LocalCloudServices.h"
#include "Quillary/App/SharedServices.h"
#include "Quillary/App/StoreReviewService.h"
#include "Quillary/AppAddSnippetScreen.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Foundation/SystemDispatchQueue.h"
#include "Quillary/Screens/DeepLinkRouter.h"
#include "Quillary/Screens/MainViewController.h"
#include "Quillary/Screens/PlaceholderScreens.h"
#include "Quillary/Screens/SnippetActions.h"
#include "Quillary/Screens/SnippetDetailsViewController.h"
#include "Quillary/Screens/SnippetsViewController.h"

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
    [](Make make) -> QCoro::Task<void> { co_await make(); }(std::move(make));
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
        std::nullopt,
        nullptr,
        &dependencies.tagsRepository(),
    };
    return MainViewController::Services {
        dependencies.snippetsRepository(),
        dependencies.settingsRepository(),
        SystemDispatchQueue::mainQueue(),
        [] { return new PlaceholderCollectionsScreen; },
        [listServices] { return new SnippetsViewController(listServices); },
        [] {
            SnippetDetailsViewController::Services services
                = SnippetDetailsViewController::appServices();
            services.makeAddSnippetScreen = makeAppAddSnippetScreen;
            return new SnippetDetailsViewController(std::move(services));
        },
        [] { return new platform::ViewController; },
        [] {
            startDetached([] {
                return AppDependencies::shared().storeReviewService().requestReviewIfNeeded();
            });
        },
        [](platform::ViewController &presenter, MainViewController::NewSnippetSource source,
           const std::optional<QString> &collection, bool logAddTapped) {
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
    LinkSink::setRouter([](const QString &link) { return handleDeepLink(link); });
    window.setRootViewController(new MainViewController(mainServices()));
    window.resize(900, 600);
}

} // namespace quillary
