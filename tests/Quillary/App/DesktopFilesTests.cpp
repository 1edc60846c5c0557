/*
 * Checks the desktop entries and the install script by running the real command line tools and
 * reading the files they leave. Each install goes into a temporary home, passed through
 * environment variables, so the user's own desktop settings stay out of it. One test replaces the
 * built programs with small recording scripts to see what a link is started with. Tests that
 * depend on the desktop tools are skipped where those are missing.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The test run has to set this variable. Unset, it reads as an empty string, and the script and
// resource paths built from it would start at the root folder.
QString sourceDir()
{
    return qEnvironmentVariable("QUILLARY_SOURCE_DIR");
}

// What a tool left behind. The code stays -1 when the tool crashed or did not finish, a value that
// a normal exit on Linux cannot give, so it is not mistaken for a tool's own error code.
struct ToolRun
{
    int code = -1;
    QString out;
    QString err;
};

// Runs a tool to its end and collects its output. Without an explicit environment the tool gets
// that of the test process.
ToolRun runTool(const QString &program, const QStringList &arguments,
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ToolRun run;
    // This is also false when the program could not be started, so a missing tool is reported by
    // the same failure, without waiting the 60 seconds.
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits for the killed process to be gone, so that the QProcess is not destroyed while it
        // still runs.
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return run;
    }
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Looks the tools up in the PATH of the test process. One missing tool is enough to skip a test,
// since the install checks use them together.
bool haveTools()
{
    for (const char *tool : {"desktop-file-validate", "xdg-mime", "update-desktop-database"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return false;
        }
    }
    return true;
}

// A file that cannot be opened gives an empty text, so a check that it contains something fails
// rather than stops the test.
QString readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(DesktopFiles, bothEntriesValidate)
{
    if (!haveTools()) {
        GTEST_SKIP() << "desktop-file-utils or xdg-utils missing (scripts/setup installs them)";
    }
    for (const char *name : {"quillary.desktop", "actionpane.desktop"}) {
        SCOPED_TRACE(name);
        const ToolRun run = runTool(
            QStringLiteral("desktop-file-validate"),
            {sourceDir() + QStringLiteral("/Resources/Desktop/") + QString::fromLatin1(name)});
        // The output is checked apart from the code, so a remark from the validator fails the test
        // even when it exits with 0.
        EXPECT_EQ(run.code, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
}

// Installs into a temporary home with the programs of this build, checks that the desktop now
// sends quillary:// links to the app, and uninstalls again.
TEST(DesktopFiles, installScriptRegistersTheSchemeAndUninstallRemovesTheEntries)
{
    if (!haveTools()) {
        GTEST_SKIP() << "desktop-file-utils or xdg-utils missing (scripts/setup installs them)";
    }
    QTemporaryDir home;
    // Starts from the full environment so that PATH and the like stay, then redirects the places
    // where desktop files and settings are kept.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QUILLARY_BUILD_DIR"),
                       qEnvironmentVariable("QUILLARY_BINARY_DIR"));
    const QString script = sourceDir() + QStringLiteral("/scripts/install-desktop");
    // Follows from XDG_DATA_HOME above: entries belong in its applications folder.
    const QString applications = home.filePath(QStringLiteral("data/applications"));

    const ToolRun install = runTool(QStringLiteral("bash"), {script}, environment);
    // The checks after this read what the script installed, so they are pointless when it failed.
    ASSERT_EQ(install.code, 0) << install.err.toStdString();

    // Asks in the same environment as the install; with another one the query would describe the
    // real user's desktop.
    const ToolRun query = runTool(QStringLiteral("xdg-mime"),
                                  {QStringLiteral("query"), QStringLiteral("default"),
                                   QStringLiteral("x-scheme-handler/quillary")},
                                  environment);
    EXPECT_EQ(query.out.trimmed(), QStringLiteral("quillary.desktop")) << query.err.toStdString();

    // The entries start the programs of this build by absolute path.
    const QString binary = QDir(qEnvironmentVariable("QUILLARY_BINARY_DIR")).absolutePath();
    EXPECT_TRUE(readAll(applications + QStringLiteral("/quillary.desktop"))
                    .contains(binary + QStringLiteral("/Quillary/quillary")));
    EXPECT_TRUE(readAll(applications + QStringLiteral("/actionpane.desktop"))
                    .contains(binary + QStringLiteral("/Actionpane/actionpane")));
    // The cache is made by update-desktop-database, so this line shows that the database was
    // refreshed after the entry was copied.
    EXPECT_TRUE(readAll(applications + QStringLiteral("/mimeinfo.cache"))
                    .contains(QStringLiteral("x-scheme-handler/quillary=quillary.desktop")));
    EXPECT_TRUE(QFile::exists(
        home.filePath(QStringLiteral("data/icons/hicolor/scalable/apps/quillary.svg"))));

    // Needs the same environment as the install, as that tells the script which home to clean up.
    const ToolRun uninstall
        = runTool(QStringLiteral("bash"), {script, QStringLiteral("--uninstall")}, environment);
    EXPECT_EQ(uninstall.code, 0) << uninstall.err.toStdString();
    EXPECT_FALSE(QFile::exists(applications + QStringLiteral("/quillary.desktop")));
    EXPECT_FALSE(QFile::exists(applications + QStringLiteral("/actionpane.desktop")));
    const ToolRun after = runTool(QStringLiteral("xdg-mime"),
                                  {QStringLiteral("query"), QStringLiteral("default"),
                                   QStringLiteral("x-scheme-handler/quillary")},
                                  environment);
    // An empty answer means that the default handler is gone too, not just the entry file it
    // named.
    EXPECT_TRUE(after.out.trimmed().isEmpty()) << after.out.toStdString();
}

namespace {

// A build folder whose two programs only write down the arguments they were started with.
QString makeRecordingBuild(const QString &folder, const QString &record)
{
    for (const char *program : {"Quillary/quillary", "Actionpane/actionpane"}) {
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(program);
        // The file cannot be created before its folder, here Quillary or Actionpane inside the
        // build folder.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // The script prints one argument per line and overwrites the record at each start: started
        // with the two arguments a and b, it leaves "a" and "b" on two lines. The record path
        // stands in single quotes, so it may hold blanks but no apostrophe.
        file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.toUtf8() + "'\n");
        file.close();
        // A newly written file is not executable, and neither the desktop nor xdg-open could start
        // it without this.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    return folder;
}

} // namespace

// The Exec line names a plain path as it is and quotes only a path that needs it; a session
// without a desktop environment, whose xdg-open reads the first word of Exec literally, starts
// the app of a plain path with the link.
TEST(DesktopFiles, installedEntryStartsTheProgramThroughXdgOpen)
{
    if (!haveTools() || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
        GTEST_SKIP() << "desktop-file-utils or xdg-utils missing (scripts/setup installs them)";
    }
    // One build folder name and the Exec line expected for it. In exec, %1 is filled in with the
    // build path by the test, while %u is the desktop's own field for the link and stays as it is.
    struct Case
    {
        const char *folder;
        QString exec;
        // The generic xdg-open splits Exec at blanks and knows no "%%": only a plain path opens.
        bool opens;
    };
    // The folder names cover a plain path, one with a blank, which needs quotes, and one with a
    // percent sign, which needs doubling but no quotes.
    const std::vector<Case> cases {
        {"plain-build", QStringLiteral("Exec=%1/Quillary/quillary %u"), true},
        {"my build", QStringLiteral("Exec=\"%1/Quillary/quillary\" %u"), false},
        {"50%", QStringLiteral("Exec=%1/Quillary/quillary %u"), false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.folder);
        // A new home for each case, so that neither an entry nor a record from the case before can
        // satisfy the checks.
        QTemporaryDir home;
        const QString record = home.filePath(QStringLiteral("started-with"));
        const QString build
            = makeRecordingBuild(home.filePath(QString::fromUtf8(testCase.folder)), record);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // xdg-open picks its way of opening by these variables; with them gone it falls back to
        // its generic way even when the tests run inside a desktop session.
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "XDG_DATA_DIRS", "WAYLAND_DISPLAY"}) {
            environment.remove(QString::fromLatin1(name));
        }
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QUILLARY_BUILD_DIR"), build);
        // xdg-open hands links to scheme handlers only with a display; no browser takes over
        // when the handler cannot be started, and no session bus is asked about a desktop.
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
        environment.insert(QStringLiteral("BROWSER"), QStringLiteral("false"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));

        const ToolRun install
            = runTool(QStringLiteral("bash"),
                      {sourceDir() + QStringLiteral("/scripts/install-desktop")}, environment);
        ASSERT_EQ(install.code, 0) << install.err.toStdString();
        QString written = build;
        // In an Exec line a percent sign begins a field code, so a literal one is written twice: a
        // build in /tmp/h/50% has to appear as /tmp/h/50%%/Quillary/quillary.
        written.replace(QLatin1Char('%'), QStringLiteral("%%"));
        EXPECT_TRUE(readAll(home.filePath(QStringLiteral("data/applications/quillary.desktop")))
                        .contains(testCase.exec.arg(written)));

        if (testCase.opens) {
            // The %26 is an encoded "&". If a step on the way decoded it, the program would record
            // A&B and the comparison below would fail.
            const QString link = QStringLiteral("quillary://snippet?id=A%26B");
            const ToolRun opened = runTool(QStringLiteral("xdg-open"), {link}, environment);
            EXPECT_EQ(opened.code, 0) << opened.err.toStdString();
            // Comparing the whole record shows that the program got the link as its single
            // argument, neither split nor joined by others.
            EXPECT_EQ(readAll(record), link + QLatin1Char('\n'));
        }
    }
}

TEST(DesktopFiles, installScriptRefusesABuildWithoutThePrograms)
{
    // There is no check for the tools here, so the script has to refuse even on a machine that
    // lacks them.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // The folder "none" is never created, so the script finds no programs in it.
    environment.insert(QStringLiteral("QUILLARY_BUILD_DIR"), home.filePath(QStringLiteral("none")));
    const ToolRun install
        = runTool(QStringLiteral("bash"),
                  {sourceDir() + QStringLiteral("/scripts/install-desktop")}, environment);
    // Exactly 1 is expected: a script that crashed or hung would give -1 and must not pass as a
    // refusal.
    EXPECT_EQ(install.code, 1);
    EXPECT_TRUE(install.err.contains(QLatin1String("is not built"))) << install.err.toStdString();
    // The refusal has to come before anything is written, so not even the applications folder may
    // exist.
    EXPECT_FALSE(QDir(home.filePath(QStringLiteral("data/applications"))).exists());
}
