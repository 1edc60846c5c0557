/*
 * Shows the snippet editor in five scenes: for a new snippet, for an existing one, and with its
 * format, collection or placeholder picker open. A plain window is made first; the scene's step
 * then presents the editor over that window's root and waits for the fade. The picker scenes build
 * on the editing scene and wait a second time once the picker is requested. The edited snippet
 * comes from the seeded library, so that library must be in place before the steps run.
 */
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "Quillary/App/AppDependencies.h"
#include "Quillary/AppAddSnippetScreen.h"
#include "Quillary/Screens/AddSnippetViewController.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"
#include "Screenshots/ScreenRegistry.h"
#include "Screenshots/SeedLibrary.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

using quillary::AddSnippetViewController;

// Presentations fade in; the picture waits for them.
void settleLonger()
{
    // Events are handled in slices of up to 20 ms until 700 ms have passed. Sleeping instead would
    // stop the timers that drive the fade.
    QDeadlineTimer deadline(700);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

std::unique_ptr<QWidget> makeHost()
{
    auto window = std::make_unique<platform::Window>();
    // The empty controller gives the editor something to be presented over; presentEditor
    // dereferences the window's root.
    window->setRootViewController(new platform::ViewController);
    return window;
}

// Takes a host made by makeHost: the cast gives null for another kind of widget, and the result is
// used unchecked. The returned pointer does not pass ownership to the caller.
AddSnippetViewController *presentEditor(QWidget &host, const AddSnippetViewController::Mode &mode,
                                        const std::optional<QString> &collection)
{
    auto *window = qobject_cast<platform::Window *>(&host);
    AddSnippetViewController *screen
        = quillary::presentAddSnippet(*window->rootViewController(), mode, collection, false,
                                      quillary::appSnippetActionsServices());
    settleLonger();
    return screen;
}

AddSnippetViewController *presentEdit(QWidget &host)
{
    // The lookup yields an optional that is dereferenced below, so the seed must contain a snippet
    // titled "Release notes".
    const auto snippet = quillary::AppDependencies::shared().snippetsRepository().snippet(
        screenshots::seededSnippetId(QStringLiteral("Release notes")));
    return presentEditor(host, AddSnippetViewController::Mode::edit(*snippet), std::nullopt);
}

void registerAddSnippetScenes(screenshots::ScreenRegistry &registry)
{
    const QSize size(460, 980);
    registry.add({QStringLiteral("add-snippet"), size, makeHost, [](QWidget &host) {
                      presentEditor(host, AddSnippetViewController::Mode::newSnippet(),
                                    QStringLiteral("Work"));
                  }});
    registry.add(
        {QStringLiteral("edit-snippet"), size, makeHost, [](QWidget &host) { presentEdit(host); }});
    registry.add({QStringLiteral("format-picker"), QSize(460, 640), makeHost, [](QWidget &host) {
                      // presentEdit has already waited for the editor, so the picker opens over a
                      // finished screen and the second wait is for the picker alone.
                      presentEdit(host)->showFormatPicker();
                      settleLonger();
                  }});
    registry.add(
        {QStringLiteral("collection-picker"), QSize(460, 640), makeHost, [](QWidget &host) {
             presentEdit(host)->showCollectionPicker();
             settleLonger();
         }});
    registry.add(
        {QStringLiteral("placeholder-picker"), QSize(520, 760), makeHost, [](QWidget &host) {
             presentEdit(host)->showPlaceholderPicker();
             settleLonger();
         }});
}

} // namespace

QUILLARY_SCREENSHOT_SCENES(registerAddSnippetScenes)
