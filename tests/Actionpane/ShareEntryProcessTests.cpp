/*
 * Runs the share entry program as a real process and checks its exit codes, its messages and that
 * the shared text stays out of its output; the last test then saves a share in this process and
 * watches another process hear of it. runShareEntry serves inputs that end by themselves, while
 * the test that brings up a screen drives its own QProcess and terminates it. AppSide and
 * ShareScreen are the two ends of the last test: both work on the library of processContainer, and
 * the listener has to be ready before the share is saved.
 */
#include "ShareEntryFixture.h"

#include "Actionpane/ActionViewController.h"
#include "Actionpane/ShareInput.h"

#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Screens/TextFieldTableViewCell.h"

#include "Platform/UI/Window.h"

#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace actionpane;

namespace {

// What one run left behind. The code stays -1 after a timeout or a crash, which no case below
// expects.
struct ProcessRun
{
    int code = -1;
    QByteArray out;
    QString err;
};

// The container's variables point the child at the temporary library, and the offscreen platform
// lets it run without a display.
QStringList developerSwitches(const testsupport::TempContainer &container)
{
    return container.environment()
        + QStringList {QStringLiteral("QUILLARY_LOG_DEBUG=1"),
                       QStringLiteral("QUILLARY_LOG_UNMASKED=1"),
                       QStringLiteral("QT_QPA_PLATFORM=offscreen")};
}

ProcessRun runShareEntry(const testsupport::TempContainer &container, const QStringList &arguments,
                         const std::optional<QString> &standardInputFile = std::nullopt)
{
    QProcess process;
    // This replaces the inherited environment, so whatever the child needs must be in the list.
    process.setEnvironment(developerSwitches(container));
    if (standardInputFile) {
        // Takes effect only at start, so it has to come first. The child then reads the file
        // itself; nothing is pumped through this process.
        process.setStandardInputFile(*standardInputFile);
    }
    process.start(QStringLiteral(ACTIONPANE_PROGRAM_PATH), arguments);
    ProcessRun run;
    if (!process.waitForFinished(30000)) {
        // The second wait collects the killed child before process is destroyed. The early return
        // leaves both streams empty.
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "actionpane did not end: " << arguments.join(' ').toStdString();
        return run;
    }
    // An exit code means something only after a normal exit; a crash becomes -1 so that it cannot
    // pass for 0, 1 or 2.
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The file is closed when the function returns, so the bytes are on disk before a child opens the
// path.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Every file of the container that holds the bytes.
QStringList filesContaining(const QString &root, const QByteArray &bytes)
{
    QStringList found;
    // Hidden entries have to be asked for, or a dot file holding the bytes would go unnoticed.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes)) {
            found.append(file.fileName());
        }
    }
    return found;
}

} // namespace

// Code 0 goes with inputs that hold no text to share, 1 with input that cannot be read and 2 with
// a wrong command line. The endless input ends only because the program stops at its bound;
// otherwise the 30 seconds of runShareEntry would run out and fail the row.
TEST(ShareEntryProcessTest, InputsWithoutTextEndAtOnceAndBadInputsSayWhy)
{
    testsupport::TempContainer container;
    QTemporaryDir dir;
    // The bytes include zeros, at which a plain string literal would be cut short, hence the hex.
    const QString image = write(
        dir, QStringLiteral("picture.png"),
        QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"));
    const QString pdf = write(dir, QStringLiteral("paper.pdf"), "%PDF-1.4\n%%EOF\n");
    // In UTF-8 the byte e9 opens a three-byte sequence, and here the file ends right after it.
    const QString latin1 = write(dir, QStringLiteral("latin1.txt"), "caf\xe9");
    const QString empty = write(dir, QStringLiteral("empty.txt"), "");
    const struct
    {
        const char *what;
        QStringList arguments;
        std::optional<QString> input;
        int code;
        // Null skips the message check, as in the rows that end with code 0.
        const char *message;
    } cases[] = {
        {"an image", {image}, std::nullopt, 0, nullptr},
        {"a PDF by file URI", {QUrl::fromLocalFile(pdf).toString()}, std::nullopt, 0, nullptr},
        {"a web link", {QStringLiteral("https://example.com/page")}, std::nullopt, 0, nullptr},
        {"empty text", {QStringLiteral("--text"), QString()}, std::nullopt, 0, nullptr},
        {"an empty file on standard input", {}, empty, 0, nullptr},
        {"a missing file",
         {dir.filePath(QStringLiteral("gone.txt"))},
         std::nullopt,
         1,
         "does not exist"},
        {"a folder", {dir.path()}, std::nullopt, 1, "is a folder"},
        {"bytes that are not UTF-8", {latin1}, std::nullopt, 1, "not UTF-8"},
        {"an endless standard input", {}, QStringLiteral("/dev/zero"), 1, "larger than 16 MB"},
        {"text and a file",
         {QStringLiteral("--text"), QStringLiteral("t"), image},
         std::nullopt,
         2,
         "not both"},
        {"an unknown option", {QStringLiteral("--bogus")}, std::nullopt, 2, "bogus"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const ProcessRun run = runShareEntry(container, testCase.arguments, testCase.input);
        EXPECT_EQ(run.code, testCase.code) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        if (testCase.message) {
            EXPECT_TRUE(run.err.contains(QString::fromUtf8(testCase.message)))
                << run.err.toStdString();
        }
    }
}

TEST(ShareEntryProcessTest, TheSharedTextIsInNoOutputEvenWithTheDeveloperSwitches)
{
    testsupport::TempContainer container;
    // Twenty characters, the number the log line below must report; a text of another length needs
    // another number there.
    const QByteArray secret = "hunter2-7f3a9c-token";
    QTemporaryDir dir;
    const QString file = write(dir, QStringLiteral("secret.txt"), secret);
    for (const QStringList &arguments :
         {QStringList {QStringLiteral("--text"), QString::fromUtf8(secret)}, QStringList {file}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess process;
        process.setEnvironment(developerSwitches(container));
        process.start(QStringLiteral(ACTIONPANE_PROGRAM_PATH), arguments);
        QByteArray err;
        QElapsedTimer timer;
        timer.start();
        // The screen is up once the arrival is logged; the text itself must not be.
        while (!err.contains("Shared text arrived") && timer.elapsed() < 20000) {
            // Reads are appended, so a message split over two of them is still found. Standard
            // error is buffered during the wait, which lasts at most 200 ms a pass.
            process.waitForReadyRead(200);
            err += process.readAllStandardError();
        }
        EXPECT_TRUE(err.contains("Shared text arrived: 20 characters")) << err.toStdString();
        process.terminate();
        // The child gets five seconds to leave after the polite request; the kill keeps a stuck
        // one from outliving the test.
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
        }
        // Collected after the exit, so that anything logged on the way out is searched too.
        err += process.readAllStandardError();
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
        EXPECT_FALSE(err.contains(secret)) << err.toStdString();
    }
    // Nothing written with the text, and no analytics file at all.
    EXPECT_EQ(filesContaining(container.root(), secret), QStringList());
    EXPECT_FALSE(QFile::exists(container.groupDir() + QStringLiteral("/analytics.jsonl")));
}

namespace {

// The running app: a second process on the same library, reporting every insert it hears of.
class AppSide
{
public:
    // Returns once the listener has printed "ready", which it does after subscribing; a share
    // saved earlier could be missed.
    explicit AppSide(const testsupport::TempContainer &container)
    {
        m_process.setEnvironment(container.environment());
        m_process.start(QStringLiteral(APP_SIDE_PROGRAM_PATH));
        EXPECT_TRUE(waitForLine("ready", 20000));
    }
    // The listener sits in an event loop and is not asked to quit, so it is killed and then
    // collected.
    ~AppSide()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Waits up to the time for a line that contains the text.
    bool waitForLine(const QByteArray &text, int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            // Output accumulates and is searched from its start, so a line that came before this
            // call counts as well.
            m_output += m_process.readAllStandardOutput();
            if (m_output.contains(text)) {
                return true;
            }
            // The share screen lives in this process, so each pass gives time to it as well as to
            // the listener's pipe.
            testsupport::spinFor(10);
            m_process.waitForReadyRead(10);
        }
        // Catches what arrived during the final pass, after the loop's last read.
        m_output += m_process.readAllStandardOutput();
        return m_output.contains(text);
    }
    // Refers to the growing buffer; a caller that wants to compare later has to take a copy.
    const QByteArray &output() const { return m_output; }

private:
    QProcess m_process;
    QByteArray m_output;
};

// The share entry's screen inside the test process. Its callbacks capture this, so an object must
// stay where it was built.
struct ShareScreen
{
    explicit ShareScreen(const QString &text)
    {
        // The text stands in for the --text option, and true says that standard input is a
        // terminal.
        const ShareRequest request = makeShareRequest({text, {}, true, {}});
        context = request.context;
        context->setCompletionHandler([this](const std::optional<QString> &) { ++completions; });
        auto *controller = new ActionViewController();
        controller->setExtensionContext(context);
        // The window is shown from here, so the wait for visibility below is also a wait for the
        // text to load.
        controller->textDidArrive = [this] { window.makeKeyAndVisible(); };
        window.resize(520, 800);
        window.setRootViewController(controller);
        EXPECT_TRUE(testsupport::waitUntil([this] { return window.isVisible(); }));
    }

    // Searches all descendants of the window by Qt object name; null if no button has that name.
    QAbstractButton *button(const char *name)
    {
        return window.findChild<QAbstractButton *>(QString::fromLatin1(name));
    }

    platform::Window window;
    std::shared_ptr<ExtensionContext> context;
    int completions = 0;
};

} // namespace

TEST(ShareEntryProcessTest, ASavedShareReachesTheRunningAppAsARemoteChangeWithinASecond)
{
    // Comes first because it sets up the logger and the library on which both sides depend.
    const testsupport::TempContainer &container = actionpane::testing::processContainer();
    AppSide app(container);

    ShareScreen share(QStringLiteral("Shared from another program"));
    auto *controller = qobject_cast<ActionViewController *>(share.window.rootViewController());
    auto *name = qobject_cast<quillary::TextFieldTableViewCell *>(
        controller->viewController()->rowWidget(quillary::AddSnippetViewController::nameKey));
    // The cast gives null for a missing row or another cell type, and the typing below would
    // dereference it.
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name->textField(), QStringLiteral("Shared"));
    // Started before the click, so the second covers the save as well as the news of it.
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(share.button("doneButton"), Qt::LeftButton);
    // The quotes come from the JSON array the listener prints, so the whole template must match,
    // not a part of a longer one.
    EXPECT_TRUE(app.waitForLine("\"Shared from another program\"", 1000))
        << app.output().toStdString();
    EXPECT_LE(timer.elapsed(), 1000);
    EXPECT_TRUE(app.output().contains("insert remote ")) << app.output().toStdString();
    EXPECT_EQ(share.completions, 1);
    // The share entry's logger hands nothing to the debug log, even with diagnostics on.
    EXPECT_EQ(quillary::DebugLogStore::shared().count(), 0u);
    EXPECT_FALSE(QFile::exists(container.groupDir() + QStringLiteral("/analytics.jsonl")));

    // A cancelled share brings nothing.
    const QByteArray seen = app.output();
    ShareScreen cancelled(QStringLiteral("Never saved"));
    QTest::mouseClick(cancelled.button("cancelButton"), Qt::LeftButton);
    EXPECT_EQ(cancelled.completions, 1);
    // Absence can only be shown by waiting, here longer than the second allowed to the saved
    // share.
    EXPECT_FALSE(app.waitForLine("Never saved", 1500));
    // Also catches an insert that carries some other text.
    EXPECT_EQ(app.output(), seen);
}
