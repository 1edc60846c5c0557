#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString sourceDir()
{
    return qEnvironmentVariable("QUILLARY_SOURCE_DIR");
}

struct ToolRun
{
    int code = -1;
    QString out;
    QString err;
};

ToolRun runTool(const QString &program, const QStringList &arguments,
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return run;
    }
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

bool haveTools()
{
    for (const char *tool : {"desktop-file-validate", "xdg-mime", "update-desktop-database"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return false;
        }
    }
    return true;
}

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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QUILLARY_BUILD_DIR"),
                       qEnvironmentVariable("QUILLARY_BINARY_DIR"));
    const QString script = sourceDir() + QStringLiteral("/scripts/install-desktop");
    const QString applications = home.filePath(QStringLiteral("data/applications"));

    const ToolRun install = runTool(QStringLiteral("bash"), {script}, environment);
    ASSERT_EQ(install.code, 0) << install.err.toStdString();

    const ToolRun query = runTool(QStringLiteral("xdg-mime"),
                                  {QStringLiteral("query"), QStringLiteral("default"),
                                   QStringLiteral("x-scheme-handler/quillary")},
                                  environment);
    EXPECT_EQ(query.out.trimmed(), QStringLiteral("quillary.desktop")) << query.err.toStdString();

    // The entries start the programs of this build by absolute path.
    const QString binary = QDir(qEnvironmentVariable("QUILLARY_BINARY_DIR")).absolutePath();
    EXPECT_TRUE(readAll(applications + QStringLiteral("/quillary.desktop"))
                    .contains(QStringLiteral("Exec=\"%1/Quillary/quillary\" %u").arg(binary)));
    EXPECT_TRUE(readAll(applications + QStringLiteral("/actionpane.desktop"))
                    .contains(QStringLiteral("Exec=\"%1/Actionpane/actionpane\" %F").arg(binary)));
    EXPECT_TRUE(readAll(applications + QStringLiteral("/mimeinfo.cache"))
                    .contains(QStringLiteral("x-scheme-handler/quillary=quillary.desktop")));
    EXPECT_TRUE(QFile::exists(
        home.filePath(QStringLiteral("data/icons/hicolor/scalable/apps/quillary.svg"))));

    const ToolRun uninstall
        = runTool(QStringLiteral("bash"), {script, QStringLiteral("--uninstall")}, environment);
    EXPECT_EQ(uninstall.code, 0) << uninstall.err.toStdString();
    EXPECT_FALSE(QFile::exists(applications + QStringLiteral("/quillary.desktop")));
    EXPECT_FALSE(QFile::exists(applications + QStringLiteral("/actionpane.desktop")));
    const ToolRun after = runTool(QStringLiteral("xdg-mime"),
                                  {QStringLiteral("query"), QStringLiteral("default"),
                                   QStringLiteral("x-scheme-handler/quillary")},
                                  environment);
    EXPECT_TRUE(after.out.trimmed().isEmpty()) << after.out.toStdString();
}

TEST(DesktopFiles, installScriptRefusesABuildWithoutThePrograms)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("QUILLARY_BUILD_DIR"), home.filePath(QStringLiteral("none")));
    const ToolRun install
        = runTool(QStringLiteral("bash"),
                  {sourceDir() + QStringLiteral("/scripts/install-desktop")}, environment);
    EXPECT_EQ(install.code, 1);
    EXPECT_TRUE(install.err.contains(QLatin1String("is not built"))) << install.err.toStdString();
    EXPECT_FALSE(QDir(home.filePath(QStringLiteral("data/applications"))).exists());
}
