#include "Platform/UI/Appearance.h"
#include "Platform/UI/ProgramOptions.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Quillary/MainWindow.h"

#include <QApplication>
#include <QUrl>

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

    platform::ProgramOptions options(
        QStringLiteral("quillary"), QStringLiteral(QUILLARY_VERSION),
        QStringLiteral("Quillary, the snippet manager. Without arguments it opens its window.\n"
                       "“quillary shortcuts” runs the automation actions without a window "
                       "(“quillary shortcuts help” lists its commands)."));
    options.addPositionalArgument(QStringLiteral("link"),
                                  QStringLiteral("A quillary:// link to open."),
                                  QStringLiteral("[link]"));
    if (const auto code = options.parse(argc, argv)) {
        return *code;
    }
    const QStringList links = options.positionalArguments();
    if (links.size() > 1) {
        options.printError(QStringLiteral("Give at most one link."));
        return 2;
    }
    if (!links.isEmpty()) {
        const QUrl link(links.first());
        if (!link.isValid() || link.scheme() != QLatin1String("quillary")) {
            options.printError(
                QStringLiteral("“%1” is not a quillary:// link.").arg(links.first()));
            return 2;
        }
        // The router that opens a link's screen is not there yet; say so rather than pretend.
        std::fprintf(stderr, "quillary: links are not opened yet; starting without “%s”.\n",
                     links.first().toLocal8Bit().constData());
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
