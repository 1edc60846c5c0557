/*
 * Pictures the details screen for seeded snippets of several formats, and once with its share menu
 * open. A snippet is looked up by its seeded name in the app's shared repository, so the library
 * must be seeded before a scene is made. The details go on a navigation stack over a plain
 * controller that only lends its title.
 */
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/Window.h"
#include "Quillary/App/AppDependencies.h"
#include "Quillary/Screens/SnippetDetailsViewController.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"
#include "Screenshots/ScreenRegistry.h"
#include "Screenshots/SeedLibrary.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

// The details of a seeded snippet pushed over its collection's list, as a phone shows them.
std::unique_ptr<QWidget> makeDetails(const QString &name)
{
    auto &repository = quillary::AppDependencies::shared().snippetsRepository();
    const std::optional<quillary::SnippetEntity> snippet
        = repository.snippet(screenshots::seededSnippetId(name));
    auto *below = new platform::ViewController();
    // A snippet that is not found or has no collection leaves this title empty.
    below->setTitle(snippet && snippet->collection ? *snippet->collection : QString());
    auto *navigation = new platform::NavigationController(below);
    auto *details = new quillary::SnippetDetailsViewController(
        quillary::SnippetDetailsViewController::appServices());
    // An unknown name still yields a window, with the details left unconfigured.
    if (snippet) {
        details->configure(*snippet);
    }
    navigation->pushViewController(details, false);
    auto window = std::make_unique<platform::Window>();
    window->setRootViewController(navigation);
    return window;
}

void openShareMenu(QWidget &window)
{
    // The details controller is found through the window's child tree, since the make function
    // returns only the window. If there is none, the wait below still runs.
    auto *details = window.findChild<quillary::SnippetDetailsViewController *>();
    if (details) {
        details->shareAction();
    }
    // The sheet fades in: the picture is of it fully there.
    QDeadlineTimer deadline(400);
    // The fade needs a running event loop, so events are processed for the whole 400 ms; a plain
    // sleep would freeze it.
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

void registerSnippetDetailsScenes(screenshots::ScreenRegistry &registry)
{
    const QSize size(420, 640);
    registry.add({QStringLiteral("details-plaintext"),
                  size,
                  [] { return makeDetails(QStringLiteral("Weekly status")); },
                  {}});
    registry.add({QStringLiteral("details-markdown"),
                  size,
                  [] { return makeDetails(QStringLiteral("Release notes")); },
                  {}});
    registry.add({QStringLiteral("details-html"),
                  size,
                  [] { return makeDetails(QStringLiteral("Landing page")); },
                  {}});
    registry.add({QStringLiteral("details-richtext"),
                  size,
                  [] { return makeDetails(QStringLiteral("Order confirmation")); },
                  {}});
    registry.add({QStringLiteral("details-share-menu"), size,
                  [] { return makeDetails(QStringLiteral("Weekly status")); }, openShareMenu});
}

} // namespace

QUILLARY_SCREENSHOT_SCENES(registerSnippetDetailsScenes)
