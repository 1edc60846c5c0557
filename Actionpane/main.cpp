#include "Actionpane/ActionViewController.h"
#include "Actionpane/ShareInput.h"

#include "Quillary/App/SharedServices.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/StringsBundle.h"
#include "Quillary/MainWindow.h"
#include "Quillary/Store/CoreDatabase.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/ProgramOptions.h"
#include "Platform/UI/Window.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

void printFailure(const QString &message)
{
    const QByteArray bytes = QStringLiteral("actionpane: %1\n").arg(message).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

int main(int argc, char **argv)
{
    platform::ProgramOptions options(
        QStringLiteral("actionpane"), QStringLiteral(QUILLARY_VERSION),
        QStringLiteral("Saves text from other programs as a new Quillary snippet: the text given "
                       "with --text, the first file named, or standard input."));
    options.addOption(QCommandLineOption(
        QStringLiteral("text"), QStringLiteral("The text to save."), QStringLiteral("TEXT")));
    options.addPositionalArgument(QStringLiteral("file"),
                                  QStringLiteral("A text file, by path or file:// link."),
                                  QStringLiteral("[file]"));
    if (const auto code = options.parse(argc, argv)) {
        return *code;
    }

    // The share entry logs to the system log only: no crash log, no debug log, no analytics.
    quillary::AppLogger::configure(quillary::AppLogger::Variant::shareEntry,
                                   QStringLiteral("renvaldor.Quillary.Actionpane"));
    // The share entry reads its own, smaller strings table.
    quillary::StringsBundle::selectProgram(quillary::StringsBundle::Program::actionpane);

    actionpane::CommandLineInput input;
    if (options.isSet(QStringLiteral("text"))) {
        input.text = options.value(QStringLiteral("text"));
    }
    input.arguments = options.positionalArguments();
    input.standardInputIsTerminal = isatty(STDIN_FILENO) != 0;
    const actionpane::ShareRequest request = actionpane::makeShareRequest(input);
    switch (request.outcome) {
    case actionpane::ShareRequest::Outcome::usageError:
        options.printError(request.message);
        return 2;
    case actionpane::ShareRequest::Outcome::readError:
        printFailure(request.message);
        return 1;
    case actionpane::ShareRequest::Outcome::share:
        break;
    }

    // Its AI placeholders answer through its own set of shared services.
    quillary::installAIPlaceholderService();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("actionpane"));
    // Started from a file manager, a library that cannot be opened is told in a box as well.
    quillary::CoreDatabase::setFatalErrorPresenter([](const QString &message) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Save to Quillary"),
                        QStringLiteral("The library cannot be opened."), QMessageBox::Ok);
        box.setInformativeText(message);
        box.exec();
    });
    // The screens look as they do in the app.
    quillary::applyAppTint();
    platform::Appearance::shared().setScheme(platform::ColorScheme::Light);

    platform::Window window;
    window.setWindowTitle(QStringLiteral("Save to Quillary"));
    window.resize(560, 720);
    // Completing closes the window and ends the process; the loop may not have started yet.
    request.context->setCompletionHandler([&window](const std::optional<QString> &failure) {
        if (failure) {
            printFailure(*failure);
        }
        const int code = failure ? 1 : 0;
        QTimer::singleShot(0, qApp, [&window, code] {
            window.hide();
            QCoreApplication::exit(code);
        });
    });
    auto *controller = new actionpane::ActionViewController();
    controller->setExtensionContext(request.context);
    controller->textDidArrive = [&window] { window.makeKeyAndVisible(); };
    window.setRootViewController(controller);
    return app.exec();
}
