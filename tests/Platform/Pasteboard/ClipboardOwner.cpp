/*
 * Runs a `write` callback once inside a GUI application and, if it reports no error, keeps the
 * event loop running so the clipboard content can be served.
 */
#include "tests/Platform/Pasteboard/ClipboardOwner.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

namespace testsupport {

int ClipboardOwner::run(int argc, char **argv,
                        const std::function<QString(const QStringList &)> &write, int lifetimeMs)
{
    QGuiApplication app(argc, argv);
    const QString error = write(QCoreApplication::arguments().mid(1));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 2;
    }
    std::fputs("ready\n", stdout);
    // A piped stdout is normally block-buffered, so without the flush a parent waiting for this
    // line would not see it.
    std::fflush(stdout);
    QTimer::singleShot(lifetimeMs, &app, &QCoreApplication::quit);
    return app.exec();
}

} // namespace testsupport
