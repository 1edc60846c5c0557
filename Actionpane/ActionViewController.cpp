/*
 * Hosts the add-snippet screen for one share request and answers that request. viewDidLoad wires
 * the cancel and save callbacks, puts the screen inside a navigation controller, then calls
 * loadSharedText, which asks the first attachment for text on a worker thread. The answer comes
 * back to the main thread in handleLoadedItem, which either fills the screen or ends the request.
 * The extension context has to be set before the view loads, because without one loadSharedText
 * gives up and completeRequest does nothing.
 */
#include "Actionpane/ActionViewController.h"

#include "Actionpane/AppDependencies.h"

#include "Quillary/AI/AddSnippetAIViewModel.h"
#include "Quillary/App/SharedServices.h"
#include "Quillary/Cloud/CloudKitShareService.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/StringsBundle.h"
#include "Quillary/Screens/TagsManagerView.h"

#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/UI/NavigationController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace actionpane {

using quillary::AddSnippetViewController;
using quillary::AppLogger;

// Returned by reference so that viewDidLoad can assign it; the QPointer turns null by itself when
// the controller is destroyed.
QPointer<platform::ViewController> &rootViewController()
{
    static QPointer<platform::ViewController> controller;
    return controller;
}

// Only a visible window counts, so until textDidArrive has shown it callers get the primary
// screen's size. The origin is (0, 0) wherever the window stands: a 560 by 720 window gives (0, 0,
// 560, 720).
QRect rootWindowBounds()
{
    if (platform::ViewController *controller = rootViewController()) {
        if (QWidget *window = controller->window();
            window && window != controller && window->isVisible()) {
            return QRect(QPoint(), window->size());
        }
        // The controller may itself be the top-level window.
        if (controller->isWindow() && controller->isVisible()) {
            return QRect(QPoint(), controller->size());
        }
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        return QRect(QPoint(), screen->geometry().size());
    }
    return {};
}

AddSnippetViewController::Services shareEntryAddSnippetServices()
{
    AppDependencies &dependencies = AppDependencies::shared();
    quillary::SharedServices &shared = quillary::SharedServices::shared();
    AddSnippetViewController::Services services {dependencies.snippetsRepository(),
                                                 shared.sharedSettingsRepository(),
                                                 dependencies.cloudKitShareService(),
                                                 shared.alertService(),
                                                 platform::Pasteboard::general(),
                                                 {},
                                                 shared.isAIConfigured(),
                                                 {},
                                                 {}};
    // The AI actions work here as in the app, without their analytics events.
    services.aiViewModel = std::make_shared<quillary::AddSnippetAIViewModel>(
        shared.aiServicePointer(), shared.keychainServicePointer(), shared.alertService());
    services.aiViewModel->logEvent = {};
    services.makeTagPicker
        = [](const QStringList &initialTags, std::function<void(const QStringList &)> completion) {
              // Looked up when the picker opens, not captured, so building these services does not
              // yet create the tags repository and load its tags.
              AppDependencies &share = AppDependencies::shared();
              return quillary::TagsManagerView::makePicker(
                  initialTags, std::move(completion), share.snippetsRepository(),
                  share.tagsRepository(), quillary::SharedServices::shared().alertService());
          };
    return services;
}

ActionViewController::ActionViewController(QWidget *parent)
    : ActionViewController(shareEntryAddSnippetServices(), parent)
{ }

// The member typeText hides the namespace constant of the same name, so the initialiser needs the
// qualified name; unqualified, it would read the member itself.
ActionViewController::ActionViewController(AddSnippetViewController::Services services,
                                           QWidget *parent)
    : platform::ViewController(parent)
    , typeText(actionpane::typeText)
    , m_viewController(new AddSnippetViewController(std::move(services), this))
{
    // Stays hidden until viewDidLoad has placed it in the navigation controller and shows it
    // again.
    m_viewController->hide();
}

ActionViewController::~ActionViewController() = default;

void ActionViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    rootViewController() = this;
    // The share entry sends no analytics, so there is nothing to configure.
    m_viewController->setTitle(
        quillary::StringsBundle::localizedString(QStringLiteral("addSnippet.addTitle"), {}));
    QPointer<ActionViewController> self(this);
    m_viewController->cancelDidTap = [self] {
        if (self) {
            self->completeRequest();
        }
    };
    m_viewController->saveDidTap = [self] {
        if (self) {
            self->completeRequest();
        }
    };
    m_navigation = new platform::NavigationController(m_viewController, this);
    m_navigation->setParentViewController(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigation);
    m_viewController->show();
    // Comes last because it may complete the request before returning, and an answer that arrives
    // later expects the screen to be in place.
    loadSharedText();
}

QList<platform::ViewController *> ActionViewController::childrenForAppearance() const
{
    if (m_navigation) {
        return {m_navigation.data()};
    }
    return {};
}

void ActionViewController::loadSharedText()
{
    ExtensionContext *context = extensionContext();
    if (!context || context->inputItems().empty()) {
        completeRequest();
        return;
    }
    // Null when the host passed a plain QVariant instead of an ExtensionItem; that ends the
    // request like an empty share.
    const auto *item = std::get_if<ExtensionItem>(&context->inputItems().front());
    if (!item || item->attachments.empty() || !item->attachments.front()) {
        completeRequest();
        return;
    }
    const std::shared_ptr<ItemProvider> &provider = item->attachments.front();
    if (!provider->hasItemConformingToTypeIdentifier(typeText)) {
        AppLogger::defaultLogger().info(QStringLiteral("No text found in the shared item"));
        completeRequest();
        return;
    }
    // The provider answers on a worker thread; everything after it runs on the main thread, and
    // only while this controller exists.
    QPointer<ActionViewController> self(this);
    // The application object is the target rather than this controller, which may be destroyed
    // while the worker still loads. The worker only copies self; it is tested on the main thread,
    // where widgets live and the test cannot race with their destruction.
    QObject *mainThreadContext = QCoreApplication::instance();
    provider->loadItem(typeText,
                       [self, mainThreadContext](const QVariant &loaded,
                                                 const std::optional<ItemProvider::Error> &error) {
                           QMetaObject::invokeMethod(
                               mainThreadContext,
                               [self, loaded, error] {
                                   if (self) {
                                       self->handleLoadedItem(loaded, error);
                                   }
                               },
                               Qt::QueuedConnection);
                       });
}

void ActionViewController::handleLoadedItem(const QVariant &item,
                                            const std::optional<ItemProvider::Error> &error)
{
    // Only logged here: text that came along with an error is still used, and the request is
    // cancelled below only when there is no text.
    if (error) {
        AppLogger::defaultLogger().error(QStringLiteral("Could not load the shared item: ")
                                         + error->localizedDescription);
    }
    if (item.typeId() == QMetaType::QString) {
        const QString text = item.toString();
        // Only that text came and how long it is: what is shared may be a password or a token.
        AppLogger::defaultLogger().info(
            QStringLiteral("Shared text arrived: %1 characters").arg(text.size()));
        // Configured before textDidArrive, so the window that callback shows already holds the
        // text.
        m_viewController->configure(AddSnippetViewController::Mode::newFromShare(text));
        if (textDidArrive) {
            textDidArrive();
        }
        return;
    }
    // cancelRequest passes the reason on to the completion handler, which is how a failed load
    // differs from a share that merely held no text and ends in completeRequest below.
    if (error) {
        if (ExtensionContext *context = extensionContext()) {
            context->cancelRequest(error->localizedDescription);
        }
        return;
    }
    completeRequest();
}

// Does nothing without a context; of repeated calls, ExtensionContext passes only the first on to
// its handler.
void ActionViewController::completeRequest()
{
    if (ExtensionContext *context = extensionContext()) {
        context->completeRequest();
    }
}

} // namespace actionpane
