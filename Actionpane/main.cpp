#include "Quillary/App/SharedServices.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/StringsBundle.h"

#include "Platform/UI/ProgramOptions.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    platform::ProgramOptions options(
        QStringLiteral("actionpane"), QStringLiteral(QUILLARY_VERSION),
        QStringLiteral("The share entry of Quillary, which will save text from other programs as "
                       "a snippet; it only starts so far."));
    if (const auto code = options.parse(argc, argv)) {
        return *code;
    }
    if (!options.positionalArguments().isEmpty()) {
        options.printError(QStringLiteral("It takes no arguments yet; “%1” was given.")
                               .arg(options.positionalArguments().first()));
        return 2;
    }

    // The share entry logs to the system log only: no crash log, no debug log, no analytics.
    quillary::AppLogger::configure(quillary::AppLogger::Variant::shareEntry,
                                   QStringLiteral("renvaldor.Quillary.Actionpane"));
    // The share entry reads its own, smaller strings table.
    quillary::StringsBundle::selectProgram(quillary::StringsBundle::Program::actionpane);
    // Its AI placeholders answer through its own set of shared services.
    quillary::installAIPlaceholderService();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("actionpane"));
    QLabel label(QStringLiteral("Actionpane"));
    label.show();
    return app.exec();
}
