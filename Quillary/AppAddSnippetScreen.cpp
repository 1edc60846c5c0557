/*
 * Wires the add/edit snippet screen and the snippet actions to the app's process-wide services.
 * The store side comes from AppDependencies and the alert, settings and AI side from
 * SharedServices. The actions receive the screen's factory as a function pointer, so a screen and
 * its services are put together when an action opens one.
 */
#include "Quillary/AppAddSnippetScreen.h"

#include "Quillary/App/AppDependencies.h"
#include "Quillary/App/SharedServices.h"
#include "Quillary/Cloud/CloudKitShareServiceProtocol.h"
#include "Quillary/Collaboration/CollaborationPresenters.h"
#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Placeholders/SnippetShareStateProtocol.h"
#include "Quillary/Screens/TagsManagerView.h"

#include "Platform/Pasteboard/Pasteboard.h"

namespace quillary {

AddSnippetViewController::Services appAddSnippetServices()
{
    AppDependencies &dependencies = AppDependencies::shared();
    SharedServices &shared = SharedServices::shared();
    // The initialiser is positional, so its entries must keep the order in which Services declares
    // its members. The empty braces hold places for members that are filled in below or left at
    // their empty value.
    AddSnippetViewController::Services services {dependencies.snippetsRepository(),
                                                 shared.sharedSettingsRepository(),
                                                 dependencies.cloudKitShareService(),
                                                 shared.alertService(),
                                                 platform::Pasteboard::general(),
                                                 {},
                                                 shared.isAIConfigured(),
                                                 {},
                                                 {}};
    // One model per screen: its backup and running request belong to that screen.
    services.aiViewModel = std::make_shared<AddSnippetAIViewModel>(
        shared.aiServicePointer(), shared.keychainServicePointer(), shared.alertService());
    services.logEvent = [](AnalyticsEvent event, const std::optional<QVariantMap> &parameters) {
        logEvent(event, parameters);
    };
    services.makeTagPicker
        = [](const QStringList &initialTags, std::function<void(const QStringList &)> completion) {
              // Looked up when the picker opens instead of captured, so the closure holds no
              // reference to this function's locals, which are gone by then.
              AppDependencies &app = AppDependencies::shared();
              return TagsManagerView::makePicker(initialTags, std::move(completion),
                                                 app.snippetsRepository(), app.tagsRepository(),
                                                 SharedServices::shared().alertService());
          };
    return services;
}

AddSnippetViewController *makeAppAddSnippetScreen()
{
    // Each call makes a new screen with its own services; the caller receives a plain pointer and
    // has to see to its lifetime.
    return new AddSnippetViewController(appAddSnippetServices());
}

SnippetActionsServices appSnippetActionsServices()
{
    AppDependencies &dependencies = AppDependencies::shared();
    return {dependencies.snippetsRepository(), dependencies.cloudKitShareService(),
            SharedServices::shared().alertService(), &makeAppAddSnippetScreen,
            [](platform::ViewController &presenter, const SnippetEntity &snippet) {
                // The view model is fetched when the menu is opened, so putting the actions
                // together does not ask for it.
                showCollaborationMenu(
                    presenter, snippet,
                    AppDependencies::shared().collaborationMenuViewModelPointer());
            }};
}

} // namespace quillary
