// quillary-screenshots OUTDIR [NAME…]: renders the registered screens offscreen over a library of
// its own, light and dark, as OUTDIR/NAME-light.png and OUTDIR/NAME-dark.png.

#include "Platform/UI/Appearance.h"
#include "Platform/UI/Screenshot.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Quillary/App/ProcessSetup.h"
#include "Quillary/MainWindow.h"
#include "Screenshots/ScreenRegistry.h"
#include "Screenshots/SeedLibrary.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

namespace {

// Goes to stdout when help was asked for and to stderr after a wrong call.
void printUsage(FILE *to)
{
    std::fprintf(to,
                 "usage: quillary-screenshots OUTDIR [NAME...]\n"
                 "Renders each named screen (all when none is named) light and dark.\n"
                 "Screens:");
    for (const screenshots::Scene &scene : screenshots::ScreenRegistry::shared().scenes()) {
        std::fprintf(to, " %s", qPrintable(scene.name));
    }
    std::fprintf(to, "\n");
}

// The program must never touch the user's own library, so every data folder is redirected into
// a temporary one before anything reads the environment.
bool redirectDataFolders(const QTemporaryDir &root)
{
    // QTemporaryDir reports a failed creation only through isValid, so this comes before its path
    // is used.
    if (!root.isValid()) {
        return false;
    }
    const QDir dir(root.path());
    const std::pair<const char *, const char *> folders[] = {
        {"QUILLARY_GROUP_DIR", "group"},
        {"QUILLARY_CONFIG_DIR", "config"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto &[variable, name] : folders) {
        if (!dir.mkpath(QString::fromLatin1(name))) {
            return false;
        }
        qputenv(variable, dir.filePath(QString::fromLatin1(name)).toUtf8());
    }
    // An address inherited from the caller's environment would otherwise carry over into this run.
    qunsetenv("QUILLARY_CLOUD_URL");
    // A runtime folder must be open to its owner alone, as the XDG rules demand. The result of
    // this last step is the result of the function.
    return QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                     | QFileDevice::ExeOwner);
}

// Lets layouts, deferred calls and short timers finish before the picture is taken.
void settle()
{
    QDeadlineTimer deadline(150);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

bool render(const screenshots::Scene &scene, platform::ColorScheme scheme, const QDir &out)
{
    // The scheme is set before the widget is made, so colours picked during construction already
    // match it. The scene is built anew for each scheme.
    platform::Appearance::shared().setScheme(scheme);
    std::unique_ptr<QWidget> widget = scene.make();
    if (!widget) {
        return false;
    }
    // A scene with an invalid size, such as a default QSize, keeps the widget's own size.
    if (scene.size.isValid()) {
        widget->resize(scene.size);
    }
    if (auto *window = qobject_cast<platform::Window *>(widget.get())) {
        window->makeKeyAndVisible();
    } else {
        widget->show();
    }
    // Runs before prepare so that rows have their places, which hoverSecondRow needs to aim its
    // pointer, and again afterwards so that what prepare changed is in the picture.
    settle();
    if (scene.prepare) {
        scene.prepare(*widget);
        settle();
    }
    const QString suffix = scheme == platform::ColorScheme::Dark ? QStringLiteral("-dark.png")
                                                                 : QStringLiteral("-light.png");
    // The scene "share-entry" in the dark scheme becomes share-entry-dark.png.
    const QString path = out.filePath(scene.name + suffix);
    if (!platform::Screenshot::save(widget.get(), path)) {
        std::fprintf(stderr, "quillary-screenshots: could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The pictures show the screens they name, never the first-run flow over the window.
    qputenv("QUILLARY_RENDERING_PREVIEWS", "1");
    // Help wins wherever it stands among the arguments, and is answered before any folder is made.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0) {
            printUsage(stdout);
            return 0;
        }
    }
    // Status 2 stands for a wrong call, 1 for a failure while running.
    if (argc < 2) {
        printUsage(stderr);
        return 2;
    }

    // Declared before the application object, so it is destroyed after it and the folders last
    // until the application is gone.
    QTemporaryDir root;
    if (!redirectDataFolders(root)) {
        std::fprintf(stderr, "quillary-screenshots: could not make a temporary container\n");
        return 1;
    }
    // QApplication picks its platform plugin while it is constructed, so setting this any later
    // would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillary"));
    quillary::setUpAppProcess();
    quillary::applyAppTint();

    const auto &registry = screenshots::ScreenRegistry::shared();
    std::vector<const screenshots::Scene *> chosen;
    // Names start at index 2, after OUTDIR. They are all looked up before anything is written, so
    // one misspelt name stops the run without leaving half a set of pictures.
    for (int i = 2; i < argc; ++i) {
        const screenshots::Scene *scene = registry.find(QString::fromLocal8Bit(argv[i]));
        if (!scene) {
            std::fprintf(stderr, "quillary-screenshots: no screen named \"%s\"\n", argv[i]);
            printUsage(stderr);
            return 2;
        }
        chosen.push_back(scene);
    }
    if (chosen.empty()) {
        for (const screenshots::Scene &scene : registry.scenes()) {
            chosen.push_back(&scene);
        }
    }

    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Makes missing parent folders too, and succeeds if the folder already exists.
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "quillary-screenshots: could not make %s\n", argv[1]);
        return 1;
    }

    // Comes after the redirection and the app setup, so the snippets land in the temporary
    // library, and before the first scene looks one up.
    screenshots::seedLibrary();
    settle();

    bool allWritten = true;
    for (const screenshots::Scene *scene : chosen) {
        for (const platform::ColorScheme scheme :
             {platform::ColorScheme::Light, platform::ColorScheme::Dark}) {
            // render stands on the left of the && so that it runs even after a failure: if the
            // first of four pictures fails, the other three are still tried and the exit status is
            // 1.
            allWritten = render(*scene, scheme, out) && allWritten;
        }
    }
    return allWritten ? 0 : 1;
}
