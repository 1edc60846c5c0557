#include "Quillary/App/AppDelegate.h"
#include "Quillary/App/AppLinks.h"
#include "Quillary/App/ProcessSetup.h"
#include "Quillary/App/SceneDelegate.h"
#include "Quillary/App/ShortcutsCommand.h"
#include "Quillary/MainWindow.h"
#include "Quillary/Store/CoreDatabase.h"

#include "Platform/Defaults/Container.h"
#include "Platform/Instance/SingleInstance.h"
#include "Platform/UI/Appearance.h"
#include "Platform/UI/ProgramOptions.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

#include <QApplication>
#include <QMessageBox>
#include <QUrl>

#include <cstdio>

int main(int argc, char **argv)
{
    // The automation actions run without a display, before any GUI object exists; their own
    // arguments are never read as the app's.
    if (argc > 1 && qstrcmp(argv[1], "shortcuts") == 0) {
        quillary::runShortcutsCommand(argc, argv);
    }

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
    QString message = QStringLiteral("activate");
    if (!links.isEmpty()) {
        if (!quillary::isAppLink(links.first())) {
            options.printError(
                QStringLiteral("“%1” is not a quillary:// link.").arg(links.first()));
            return 2;
        }
        message = links.first();
        if (message.toUtf8().size() >= platform::SingleInstance::maxMessageBytes) {
            options.printError(QStringLiteral("The link is longer than %1 bytes.")
                                   .arg(platform::SingleInstance::maxMessageBytes - 1));
            return 2;
        }
    }

    // One instance per user and library: a later start hands its link to the running window.
    // This runs before the application object, so a hand-over needs no display.
    const auto group = platform::Container::appGroup(quillary::CoreDatabase::appGroupIdentifier());
    if (!group) {
        std::fprintf(stderr, "quillary: the library folder cannot be created or is not yours.\n");
        return 1;
    }
    platform::SingleInstance instance(QStringLiteral("quillary"), *group);
    const auto started = instance.start(message);
    switch (started.role) {
    case platform::SingleInstance::Role::failed:
        std::fprintf(stderr, "quillary: cannot reach the running Quillary: %s\n",
                     started.error.toLocal8Bit().constData());
        return 1;
    case platform::SingleInstance::Role::handedOver:
        switch (started.answer) {
        case platform::SingleInstance::Answer::taken:
            break;
        case platform::SingleInstance::Answer::notTaken:
            std::fprintf(stderr, "quillary: the running Quillary did not open “%s”.\n",
                         message.toLocal8Bit().constData());
            break;
        case platform::SingleInstance::Answer::refused:
            std::fprintf(stderr, "quillary: the running Quillary refused the request.\n");
            return 1;
        }
        return 0;
    case platform::SingleInstance::Role::serving:
        break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillary"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLARY_VERSION));
    quillary::setUpAppProcess();
    quillary::AppDelegate delegate;
    delegate.didFinishLaunching();
    // A library that cannot be opened ends the app; someone who started it from the desktop
    // sees why in a box, not only on standard error.
    quillary::CoreDatabase::setFatalErrorPresenter([](const QString &message) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Quillary"),
                        QStringLiteral("The library cannot be opened."), QMessageBox::Ok);
        box.setObjectName(QStringLiteral("fatalErrorBox"));
        box.setInformativeText(message);
        box.exec();
    });
    // The window's scene creates the container first: it opens the store and migrates the old
    // library before anything shows.
    quillary::SceneDelegate scene;
    quillary::applyAppTint();
    platform::Appearance::shared().setScheme(platform::ColorScheme::Light);
    quillary::LinkSink::setRouter(
        [&scene](const QString &link) { return scene.openURLContexts({link}); });
    // Before the window shows, so its first activation runs the activation duties too.
    scene.observeApplicationActivation();
    scene.willConnect(links);

    const auto raiseWindow = [&scene] {
        platform::Window *window = scene.window();
        if (!window) {
            return;
        }
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    };
    if (!instance.listen([raiseWindow](const QString &received) {
            return quillary::answerInstanceMessage(received, raiseWindow);
        })) {
        std::fprintf(stderr, "quillary: cannot serve as the running Quillary: %s\n",
                     instance.error().toLocal8Bit().constData());
        return 1;
    }
    return app.exec();
}
