/*
 * Puts the about tab into five scenes for the screenshot registry: with the diagnose flag off,
 * with it on, and with the licenses or one of two cards opened by the coordinator. A scene's
 * factory builds a fresh AboutScene, and the last three scenes then call its coordinator and run
 * the event loop so the presentation can finish. The window holds the log store, the coordinator
 * and the navigation stack, and the callbacks it hands out read those members when they are
 * called.
 */
#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Settings/AboutsCoordinator.h"
#include "Quillary/Settings/AboutsView.h"
#include "Screenshots/ScreenRegistry.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>

namespace {

// The about tab in a window of its own, with a diagnose flag of its own so the picture does not
// depend on the machine's settings; the coordinator presents on this window.
class AboutScene : public platform::Window
{
public:
    explicit AboutScene(bool diagnose)
    {
        // The storage is replaced before the flag is set, so setDiagnose already works without the
        // machine's settings behind it.
        logs.setDiagnoseStorage({}, {});
        logs.setDiagnose(diagnose);
        quillary::AboutsCoordinator::Services services = quillary::AboutsCoordinator::appServices();
        // Both callbacks capture this and look the member up on each call. That matters for stack,
        // which is still null here and gets its controller near the end of the constructor.
        services.presenter = [this] { return rootViewController(); };
        services.aboutsStack = [this] { return stack; };
        coordinator = std::make_unique<quillary::AboutsCoordinator>(std::move(services));
        // The date, version and system are fixed so the picture is the same on any day and
        // machine. Links are answered with true and not opened, and the defaults live in memory.
        auto *view = new quillary::AboutsView(quillary::AboutsView::Services {
            [this]() -> quillary::AboutsCoordinator & { return *coordinator; },
            logs,
            platform::UserDefaults::inMemory(),
            [](const QUrl &) { return true; },
            {},
            [] { return QDate(2026, 12, 31); },
            QStringLiteral("1.0.0"),
            QStringLiteral("debian"),
            QStringLiteral("12"),
        });
        view->setTitle(QStringLiteral("Settings"));
        stack = new platform::NavigationController(view);
        setRootViewController(stack);
    }

    quillary::DebugLogStore logs;
    std::unique_ptr<quillary::AboutsCoordinator> coordinator;
    platform::NavigationController *stack = nullptr;
};

// Presentations fade in; the picture waits for them.
void settle()
{
    // Each pass handles pending events for at most about 20 ms before the 700 ms deadline is
    // checked again, so the wait overruns noticeably only if a single handler is slow.
    QDeadlineTimer deadline(700);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

void registerAboutScenes(screenshots::ScreenRegistry &registry)
{
    registry.add({QStringLiteral("about"),
                  QSize(440, 1500),
                  [] { return std::make_unique<AboutScene>(false); },
                  {}});
    registry.add({QStringLiteral("about-debug-logs-row"),
                  QSize(440, 1560),
                  [] { return std::make_unique<AboutScene>(true); },
                  {}});
    registry.add({QStringLiteral("about-licenses"), QSize(600, 700),
                  [] { return std::make_unique<AboutScene>(false); },
                  [](QWidget &widget) {
                      // The cast is unchecked and holds because this scene's own factory makes an
                      // AboutScene. Keep factory and step together when copying an entry.
                      static_cast<AboutScene &>(widget).coordinator->showLicenses();
                      settle();
                  }});
    registry.add({QStringLiteral("about-share-entry-card"), QSize(600, 800),
                  [] { return std::make_unique<AboutScene>(false); },
                  [](QWidget &widget) {
                      static_cast<AboutScene &>(widget).coordinator->openCard(
                          quillary::AboutsCoordinator::Mode::actionExtension);
                      settle();
                  }});
    registry.add({QStringLiteral("about-keyboard-card"), QSize(600, 800),
                  [] { return std::make_unique<AboutScene>(false); },
                  [](QWidget &widget) {
                      static_cast<AboutScene &>(widget).coordinator->openCard(
                          quillary::AboutsCoordinator::Mode::keyboard);
                      settle();
                  }});
}

} // namespace

QUILLARY_SCREENSHOT_SCENES(registerAboutScenes)
