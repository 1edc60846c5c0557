/*
 * Pictures the share entry as it looks once shared text has arrived. The make function wraps a
 * fixed message in a share request and hands its context to the controller; the prepare function
 * then runs the event loop until the controller has switched to its share mode.
 */
#include "Actionpane/ActionViewController.h"
#include "Actionpane/ShareInput.h"
#include "Platform/UI/Window.h"
#include "Screenshots/ScreenRegistry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

// The share entry's window as text shared from another program opens it.
std::unique_ptr<QWidget> makeShareEntry()
{
    auto window = std::make_unique<platform::Window>();
    const auto request = actionpane::makeShareRequest(
        {QStringLiteral("Thanks for your message! I'm out of the office until Monday and will "
                        "reply as soon as I'm back."),
         {},
         true,
         {}});
    auto *controller = new actionpane::ActionViewController();
    controller->setExtensionContext(request.context);
    window->setRootViewController(controller);
    return window;
}

void waitForTheText(QWidget &host)
{
    // Both casts count on the window and root controller that makeShareEntry builds, so this step
    // fits that scene alone.
    auto *window = qobject_cast<platform::Window *>(&host);
    auto *controller
        = qobject_cast<actionpane::ActionViewController *>(window->rootViewController());
    // Stops early once the mode is newFromShare; after 3 seconds it goes on anyway and the picture
    // shows whatever is there.
    QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()
           && controller->viewController()->mode().kind()
               != quillary::AddSnippetViewController::Mode::Kind::newFromShare) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QDeadlineTimer settle(500);
    while (!settle.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

void registerShareEntryScenes(screenshots::ScreenRegistry &registry)
{
    registry.add({QStringLiteral("share-entry"), QSize(460, 900), makeShareEntry, waitForTheText});
}

} // namespace

QUILLARY_SCREENSHOT_SCENES(registerShareEntryScenes)
