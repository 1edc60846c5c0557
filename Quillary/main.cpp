#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMainWindow>

#include <cstdio>

int main(int argc, char **argv)
{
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

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quillary"));
    window.setCentralWidget(new QLabel(QStringLiteral("Quillary")));
    window.resize(900, 600);
    window.show();
    return app.exec();
}
