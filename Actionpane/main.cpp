#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/StringsBundle.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--version") == 0) {
            std::printf("actionpane %s\n", QUILLARY_VERSION);
            return 0;
        }
    }

    // The share entry logs to the system log only: no crash log, no debug log, no analytics.
    quillary::AppLogger::configure(quillary::AppLogger::Variant::shareEntry,
                                   QStringLiteral("renvaldor.Quillary.Actionpane"));
    // The share entry reads its own, smaller strings table.
    quillary::StringsBundle::selectProgram(quillary::StringsBundle::Program::actionpane);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("actionpane"));
    QLabel label(QStringLiteral("Actionpane"));
    label.show();
    return app.exec();
}
