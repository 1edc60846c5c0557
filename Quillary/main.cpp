#include "Platform/UI/Appearance.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Quillary/MainWindow.h"

#include <QApplication>

#include <cstdio>

#ifdef QUILLARY_HAS_SHORTCUTS
#include "Quillary/App/ProcessSetup.h"
#include "Quillary/App/ShortcutsCommand.h"
#endif

int main(int argc, char **argv)
{
#ifdef QUILLARY_HAS_SHORTCUTS
    // The automation actions run without a display, before any GUI object exists; their own
    // arguments are never read as the app's.
    if (argc > 1 && qstrcmp(argv[1], "shortcuts") == 0) {
        quillary::runShortcutsCommand(argc, argv);
    }
#endif

    // "--version" must work without a display, so it is answered before any GUI object exists.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--version") == 0) {
            std::printf("quillary %s\n", QUILLARY_VERSION);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillary"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLARY_VERSION));
#ifdef QUILLARY_HAS_SHORTCUTS
    quillary::setUpAppProcess();
#endif

    platform::Appearance::shared().setScheme(platform::ColorScheme::Light);

    platform::Window window;
    quillary::setUpMainWindow(window);
    window.makeKeyAndVisible();
    return app.exec();
}
