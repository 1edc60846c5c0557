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

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("actionpane"));
    QLabel label(QStringLiteral("Actionpane"));
    label.show();
    return app.exec();
}
