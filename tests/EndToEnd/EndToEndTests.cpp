#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>

// The real app in a real X window, driven from outside as a person would: its own X server, a
// fresh home, the window seen and touched only through xdotool, xclip and screenshots. Nothing in
// the app knows it is being tested.

namespace {

// The whole run stays within this, well inside ctest's time-out, so a hang ends as a failure with
// its screenshot and every process ended, not as a killed test that leaves an X server behind.
constexpr int budgetMs = 240000;

// The window's layout, as the user sees it: the collections column on the left, the snippets
// column on the right, the tab bar under both. Every position is taken from the edge it keeps
// its distance to, so the window's size moves only what a person sees move.
//
// Below this width the two columns fold into one stack, which these positions do not describe;
// a narrower window is made wider first, as a person would.
constexpr int twoColumnsWidth = 700;
// The height the fill form's three rows, the list's first rows and the toolbars need.
constexpr int smallestHeight = 400;
// The collections column keeps its width whatever the window's.
constexpr int primaryColumnWidth = 320;
// From the window's top.
constexpr int searchFieldY = 57;
constexpr int firstSearchResultY = 134;
constexpr int firstSnippetRowY = 75;
// Below the first row of the snippets column: where a second row would show its name and detail.
constexpr int belowFirstSnippetRowY = 112;
// The tab bar, from the window's bottom.
constexpr int tabBarHeight = 52;
// The copy button at the right end of the details' bottom toolbar, from the window's lower right.
constexpr int copyButtonFromRight = 29;
constexpr int copyButtonFromBottom = 75;
// The fill form's rows, from the top of the snippets column: its text fields, one under the
// other, then the "Fill and Copy" row, whose middle lies this far below where another field
// would be.
constexpr int firstFieldY = 82;
constexpr int fieldRowHeight = 45;
constexpr int fillButtonBelowFields = 23;

struct Outcome
{
    bool finished = false;
    int code = -1;
    QByteArray out;
    QString err;
    qint64 elapsedMs = 0;

    QString text() const { return QString::fromUtf8(out); }
    bool ok() const { return finished && code == 0; }
    QString describe() const
    {
        if (!finished) {
            return QStringLiteral("did not end in time");
        }
        return QStringLiteral("exit %1, stderr: %2").arg(code).arg(err.right(2000));
    }
};

// A process the test started in the background, ended by its pid when the test ends.
struct Background
{
    QString name;
    std::unique_ptr<QProcess> process;
};

// If the test itself is killed, its X server and app go with it.
void endWithParent(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

class EndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        const QDir root(m_root.path());
        for (const char *sub :
             {"home/.local/share", "home/.config", "home/.cache", "home/.local/state", "runtime"}) {
            root.mkpath(QString::fromLatin1(sub));
        }
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner);

        m_artifacts = QDir(qEnvironmentVariable("QUILLARY_BINARY_DIR"))
                          .absoluteFilePath(QStringLiteral("e2e-artifacts"));
        QDir artifacts(m_artifacts);
        artifacts.mkpath(QStringLiteral("."));
        for (const QString &old : artifacts.entryList({QStringLiteral("*.png")}, QDir::Files)) {
            artifacts.remove(old);
        }

        // A person's session as a fresh account has it: nothing of the machine's desktop, bus or
        // library leaks in. The app-group and settings folders are the defaults under this home.
        m_env = QProcessEnvironment::systemEnvironment();
        for (const QString &name : m_env.keys()) {
            if (name.startsWith(QLatin1String("QUILLARY_")) || name.startsWith(QLatin1String("QT_"))
                || name.startsWith(QLatin1String("XDG_")) || name.startsWith(QLatin1String("KDE_"))
                || name.startsWith(QLatin1String("GNOME_"))) {
                m_env.remove(name);
            }
        }
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DESKTOP_SESSION",
                                 "BROWSER", "SESSION_MANAGER"}) {
            m_env.remove(QString::fromLatin1(name));
        }
        const QString home = root.filePath(QStringLiteral("home"));
        m_env.insert(QStringLiteral("HOME"), home);
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        m_env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        m_env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
        // No session bus answers, so neither the app nor xdg-open starts one of its own.
        m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     QStringLiteral("unix:path=") + root.filePath(QStringLiteral("no-bus")));
        m_env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        m_env.remove(QStringLiteral("LC_ALL"));
    }

    void TearDown() override
    {
        // A program started on the test's behalf that nothing waits for (the app xdg-open starts)
        // first, then the app, the X server it draws on last.
        for (const qint64 pid : strayPrograms()) {
            endByPid(pid);
        }
        for (auto it = m_background.rbegin(); it != m_background.rend(); ++it) {
            QProcess &process = *it->process;
            if (process.state() == QProcess::NotRunning) {
                continue;
            }
            ::kill(pid_t(process.processId()), SIGTERM);
            if (!process.waitForFinished(10000)) {
                ::kill(pid_t(process.processId()), SIGKILL);
                process.waitForFinished(5000);
            }
        }
        m_background.clear();
    }

    // The runs of the app that this test's session started and does not track itself, such as
    // the one xdg-open starts: found by the session's own runtime folder in their environment.
    QList<qint64> strayPrograms() const
    {
        const QByteArray marker = QByteArrayLiteral("XDG_RUNTIME_DIR=")
            + QDir(m_root.path()).filePath(QStringLiteral("runtime")).toUtf8();
        const QString binary = QFileInfo(program()).canonicalFilePath();
        const qint64 tracked = m_app ? m_app->processId() : 0;
        QList<qint64> found;
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
        for (const QString &entry : entries) {
            bool isPid = false;
            const qint64 pid = entry.toLongLong(&isPid);
            if (!isPid || pid == tracked || pid == QCoreApplication::applicationPid()) {
                continue;
            }
            const QString base = QStringLiteral("/proc/") + entry;
            if (QFileInfo(base + QStringLiteral("/exe")).canonicalFilePath() != binary) {
                continue;
            }
            QFile environ(base + QStringLiteral("/environ"));
            if (!environ.open(QIODevice::ReadOnly)) {
                continue;
            }
            const QList<QByteArray> variables = environ.readAll().split('\0');
            if (variables.contains(marker)) {
                found.append(pid);
            }
        }
        return found;
    }

    static void endByPid(qint64 pid)
    {
        ::kill(pid_t(pid), SIGTERM);
        QDeadlineTimer deadline(5000);
        while (::kill(pid_t(pid), 0) == 0 && !deadline.hasExpired()) {
            QThread::msleep(50);
        }
        ::kill(pid_t(pid), SIGKILL);
    }

    // Waits until every stray run of the app has ended; answers those still running.
    QList<qint64> waitForStraysToEnd(int timeoutMs)
    {
        QDeadlineTimer deadline(remaining(timeoutMs));
        QList<qint64> running = strayPrograms();
        while (!running.isEmpty() && !deadline.hasExpired()) {
            QThread::msleep(200);
            running = strayPrograms();
        }
        return running;
    }

    static QStringList missingTools()
    {
        QStringList missing;
        for (const char *tool : {"Xvfb", "xdotool", "xclip", "xwd", "import", "convert", "xdg-open",
                                 "xdg-mime", "desktop-file-validate", "update-desktop-database"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                missing << QString::fromLatin1(tool);
            }
        }
        return missing;
    }

    int remaining(int ms) const { return int(std::clamp<qint64>(m_budget.remainingTime(), 0, ms)); }

    static QString program() { return QStringLiteral(QUILLARY_PROGRAM_PATH); }

    Outcome run(const QString &name, const QStringList &arguments, int timeoutMs = 20000,
                const QProcessEnvironment *environment = nullptr)
    {
        QProcess process;
        process.setProcessEnvironment(environment ? *environment : m_env);
        endWithParent(process);
        Outcome result;
        QElapsedTimer clock;
        clock.start();
        process.start(name, arguments);
        process.closeWriteChannel();
        if (!process.waitForStarted(remaining(10000))) {
            result.err = process.errorString();
            return result;
        }
        if (!process.waitForFinished(remaining(timeoutMs))) {
            ::kill(pid_t(process.processId()), SIGKILL);
            process.waitForFinished(5000);
            result.err = QString::fromUtf8(process.readAllStandardError());
            return result;
        }
        result.elapsedMs = clock.elapsed();
        result.finished = process.exitStatus() == QProcess::NormalExit;
        result.code = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QProcess &startBackground(const QString &name, const QString &path,
                              const QStringList &arguments, const QProcessEnvironment &environment)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        endWithParent(*process);
        process->start(path, arguments);
        process->waitForStarted(remaining(10000));
        m_background.push_back({name, std::move(process)});
        return *m_background.back().process;
    }

    // -displayfd lets the server take the first free display and say which; no TCP, no window
    // manager, so keyboard focus follows the pointer.
    void startXServer()
    {
        QProcess &xvfb = startBackground(QStringLiteral("Xvfb"), QStringLiteral("Xvfb"),
                                         {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                          QStringLiteral("-screen"), QStringLiteral("0"),
                                          QStringLiteral("1280x800x24")},
                                         m_env);
        QByteArray said;
        QDeadlineTimer deadline(remaining(20000));
        while (!said.contains('\n') && !deadline.hasExpired()
               && xvfb.state() == QProcess::Running) {
            xvfb.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
            said += xvfb.readAllStandardOutput();
        }
        const QByteArray number = said.trimmed();
        ASSERT_TRUE(said.contains('\n') && !number.isEmpty())
            << "Xvfb did not say its display: " << xvfb.readAllStandardError().toStdString();
        m_display = QStringLiteral(":") + QString::fromLatin1(number);
        m_env.insert(QStringLiteral("DISPLAY"), m_display);
    }

    QProcessEnvironment appEnvironment() const
    {
        QProcessEnvironment environment = m_env;
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The window as a returning user meets it: the first-run welcome skipped the way the
        // shell documents for tests and scripts.
        environment.insert(QStringLiteral("QUILLARY_RENDERING_PREVIEWS"), QStringLiteral("1"));
        return environment;
    }

    Outcome quillary(const QStringList &arguments, int timeoutMs = 30000)
    {
        const QProcessEnvironment environment = appEnvironment();
        return run(program(), arguments, timeoutMs, &environment);
    }

    Outcome shortcut(const QString &action, const QStringList &arguments)
    {
        return quillary(QStringList {QStringLiteral("shortcuts"), QStringLiteral("run"), action}
                        + arguments);
    }

    static QJsonObject value(const Outcome &result)
    {
        return QJsonDocument::fromJson(result.out)
            .object()
            .value(QStringLiteral("value"))
            .toObject();
    }

    Outcome xdotool(const QStringList &arguments, int timeoutMs = 10000)
    {
        return run(QStringLiteral("xdotool"), arguments, timeoutMs);
    }

    QStringList visibleWindows()
    {
        const Outcome found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--name"), QStringLiteral("^Quillary$")});
        return found.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    bool readGeometry()
    {
        const Outcome geometry
            = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), m_window});
        for (const QString &line : geometry.text().split(QLatin1Char('\n'))) {
            const QString key = line.section(QLatin1Char('='), 0, 0);
            const int number = line.section(QLatin1Char('='), 1).toInt();
            if (key == QLatin1String("X")) {
                m_x = number;
            } else if (key == QLatin1String("Y")) {
                m_y = number;
            } else if (key == QLatin1String("WIDTH")) {
                m_width = number;
            } else if (key == QLatin1String("HEIGHT")) {
                m_height = number;
            }
        }
        return geometry.ok();
    }

    // Reads where the window is and how large, and makes it large enough for the two columns
    // when it is not, as a person would. Answers a message when it cannot.
    std::optional<std::string> takeMeasure()
    {
        if (!readGeometry()) {
            return "the window's geometry could not be read";
        }
        if (m_width >= twoColumnsWidth && m_height >= smallestHeight) {
            return std::nullopt;
        }
        const QByteArray before = frame();
        const Outcome resized = xdotool({QStringLiteral("windowsize"), m_window,
                                         QString::number(std::max(m_width, twoColumnsWidth)),
                                         QString::number(std::max(m_height, smallestHeight))});
        if (!resized.ok()) {
            return "xdotool windowsize: " + resized.describe().toStdString();
        }
        waitForChange(before, 5000);
        settle();
        if (!readGeometry() || m_width < twoColumnsWidth || m_height < smallestHeight) {
            return "the window is " + std::to_string(m_width) + " × " + std::to_string(m_height)
                + " and could not be made " + std::to_string(twoColumnsWidth) + " × "
                + std::to_string(smallestHeight) + " for its two columns";
        }
        return std::nullopt;
    }

    int secondaryColumnX() const { return primaryColumnWidth + (m_width - primaryColumnWidth) / 2; }

    void click(int x, int y)
    {
        // Without --sync, which waits for ever when the pointer is there already; the server takes
        // the move before the click all the same.
        const Outcome moved
            = xdotool({QStringLiteral("mousemove"), QString::number(m_x + x),
                       QString::number(m_y + y), QStringLiteral("click"), QStringLiteral("1")});
        EXPECT_TRUE(moved.ok()) << "xdotool click: " << moved.describe().toStdString();
    }

    void type(const QString &text)
    {
        const Outcome typed = xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
        EXPECT_TRUE(typed.ok()) << "xdotool type: " << typed.describe().toStdString();
    }

    void key(const QString &name)
    {
        const Outcome pressed = xdotool({QStringLiteral("key"), name});
        EXPECT_TRUE(pressed.ok()) << "xdotool key: " << pressed.describe().toStdString();
    }

    // The window's pixels as they are now; empty when they cannot be read.
    QByteArray frame()
    {
        const Outcome dump = run(QStringLiteral("xwd"),
                                 {QStringLiteral("-silent"), QStringLiteral("-id"), m_window,
                                  QStringLiteral("-display"), m_display});
        return dump.ok() ? dump.out : QByteArray();
    }

    // Whether two looks at the window show the same screen. A blinking caret or a cursor that
    // moves is a few dozen pixels; a screen pushed, a list filtered or a link shown are thousands.
    static bool sameScreen(const QByteArray &one, const QByteArray &other)
    {
        if (one.isEmpty() || one.size() != other.size()) {
            return false;
        }
        constexpr qsizetype tolerance = 2000;
        qsizetype differing = 0;
        for (qsizetype at = 0; at < one.size(); ++at) {
            if (one[at] != other[at] && ++differing > tolerance) {
                return false;
            }
        }
        return true;
    }

    // Waits until the window shows another screen than `before`.
    bool waitForChange(const QByteArray &before, int timeoutMs)
    {
        QDeadlineTimer deadline(remaining(timeoutMs));
        while (!deadline.hasExpired()) {
            const QByteArray now = frame();
            if (!now.isEmpty() && !sameScreen(now, before)) {
                return true;
            }
            QThread::msleep(150);
        }
        return false;
    }

    // Waits until the window has shown the same screen for a while (a link's screen comes a
    // moment after the stacks went back, pushes and toasts animate), at most a few seconds.
    void settle()
    {
        constexpr int quietMs = 1200;
        QDeadlineTimer deadline(remaining(8000));
        QByteArray last = frame();
        QElapsedTimer quiet;
        quiet.start();
        while (!deadline.hasExpired() && quiet.elapsed() < quietMs) {
            QThread::msleep(200);
            const QByteArray now = frame();
            if (!sameScreen(now, last)) {
                quiet.restart();
            }
            last = now;
        }
    }

    // Clicks and waits for the window to answer, as a person waits to see the next screen.
    bool clickAndWait(int x, int y, int timeoutMs = 15000)
    {
        const QByteArray before = frame();
        click(x, y);
        const bool changed = waitForChange(before, timeoutMs);
        settle();
        return changed;
    }

    std::optional<QString> clipboard()
    {
        const Outcome read
            = run(QStringLiteral("xclip"),
                  {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")},
                  5000);
        if (!read.ok()) {
            return std::nullopt;
        }
        return read.text();
    }

    // Waits for the clipboard to hold the text; says what it held last when it never did.
    ::testing::AssertionResult clipboardBecomes(const QString &expected,
                                                const QString &previous = {})
    {
        std::optional<QString> held;
        QDeadlineTimer deadline(remaining(15000));
        do {
            held = clipboard();
            if (held == expected) {
                return ::testing::AssertionSuccess();
            }
            QThread::msleep(200);
        } while (!deadline.hasExpired());
        if (!held || held->isEmpty()) {
            return ::testing::AssertionFailure()
                << "the clipboard stayed empty; expected “" << expected.toStdString() << "”";
        }
        if (!previous.isEmpty() && held == previous) {
            return ::testing::AssertionFailure()
                << "the clipboard still holds the text of before (“" << held->toStdString()
                << "”): the window did not copy “" << expected.toStdString() << "”";
        }
        return ::testing::AssertionFailure() << "the clipboard holds “" << held->toStdString()
                                             << "”, expected “" << expected.toStdString() << "”";
    }

    // How many colours the window shows in a rectangle (window coordinates); -1 when it cannot
    // be read. One colour is an empty stretch of a list; a row's text brings dozens.
    int distinctColours(int x, int y, int width, int height)
    {
        const QString path = QDir(m_root.path()).filePath(QStringLiteral("look.png"));
        const Outcome taken = run(
            QStringLiteral("import"),
            {QStringLiteral("-display"), m_display, QStringLiteral("-window"), m_window, path});
        if (!taken.ok()) {
            return -1;
        }
        const Outcome counted
            = run(QStringLiteral("convert"),
                  {path, QStringLiteral("-crop"),
                   QStringLiteral("%1x%2+%3+%4").arg(width).arg(height).arg(x).arg(y),
                   QStringLiteral("+repage"), QStringLiteral("-format"), QStringLiteral("%k"),
                   QStringLiteral("info:")});
        bool number = false;
        const int colours = counted.text().trimmed().toInt(&number);
        return counted.ok() && number ? colours : -1;
    }

    void screenshot(const QString &name)
    {
        const QString path = m_artifacts + QLatin1Char('/') + name + QStringLiteral(".png");
        const Outcome taken = run(QStringLiteral("import"),
                                  {QStringLiteral("-display"), m_display, QStringLiteral("-window"),
                                   QStringLiteral("root"), path});
        EXPECT_TRUE(taken.ok() && QFile::exists(path))
            << "no screenshot " << path.toStdString() << ": " << taken.describe().toStdString();
    }

    QString appLog()
    {
        if (m_app) {
            m_appLog += QString::fromUtf8(m_app->readAllStandardError());
        }
        return m_appLog.right(4000);
    }

    // Runs one step and takes its screenshot, also when the step failed; false stops the test.
    bool step(const QString &number, const QString &name, const std::function<void()> &body)
    {
        const std::string title = QStringLiteral("step %1 (%2)").arg(number, name).toStdString();
        {
            SCOPED_TRACE(title);
            body();
            if (m_app && m_app->state() != QProcess::Running) {
                ADD_FAILURE() << "the app ended during this step (exit " << m_app->exitCode()
                              << "): " << appLog().toStdString();
            }
            if (m_budget.hasExpired()) {
                ADD_FAILURE() << "the test ran out of its " << budgetMs / 1000 << " s";
            }
            if (HasFailure() && m_app && !appLog().isEmpty()) {
                std::cerr << "The app's log, last part:\n" << appLog().toStdString() << "\n";
            }
        }
        if (!m_display.isEmpty()) {
            screenshot(number + QLatin1Char('-') + name);
        }
        return !HasFailure();
    }

    // Fills the open form's text fields from the top and presses "Fill and Copy". The filled form
    // is kept as a picture of its own, since the step's picture shows the screen it went back to.
    void fillAndCopy(const QStringList &values, const QString &formPicture)
    {
        ASSERT_TRUE(clickAndWait(m_width - copyButtonFromRight, m_height - copyButtonFromBottom))
            << "the copy button of the details did not open the fill form";
        for (int field = 0; field < values.size(); ++field) {
            click(secondaryColumnX(), firstFieldY + field * fieldRowHeight);
            type(values[field]);
        }
        settle();
        screenshot(formPicture);
        click(secondaryColumnX(),
              firstFieldY + int(values.size()) * fieldRowHeight + fillButtonBelowFields);
    }

    QTemporaryDir m_root;
    QProcessEnvironment m_env;
    QString m_artifacts;
    QString m_display;
    std::vector<Background> m_background;
    QProcess *m_app = nullptr;
    QString m_appLog;
    QString m_window;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    QDeadlineTimer m_budget {budgetMs};
};

} // namespace

TEST_F(EndToEndTest, aPersonFindsFillsAndCopiesSnippetsAndFollowsLinksInTheRealWindow)
{
    const QStringList missing = missingTools();
    if (!missing.isEmpty()) {
        const std::string message = "missing " + missing.join(QStringLiteral(", ")).toStdString()
            + " (scripts/setup installs them)";
        if (qEnvironmentVariable("CI") == QLatin1String("true")) {
            FAIL() << message;
        }
        GTEST_SKIP() << message;
    }
    startXServer();
    if (HasFatalFailure()) {
        return;
    }

    const QString letterTemplate = QStringLiteral(
        "Dear {@text|Name@}, your plan {@text|Plan@}:{@if|Plan == Pro@} everything "
        "included{@else@} the basics{@endif@}. Ref quokka-7");
    const QString signature = QStringLiteral("Kind regards, the heron team");
    const QString labNotes = QStringLiteral("Lab notes: the otter prototype passed.");
    const QString radioLog = QStringLiteral("Radio check at noon.");
    QString letterId;
    QString signatureId;

    const bool seeded = step(QStringLiteral("01"), QStringLiteral("seed"), [&] {
        struct Seed
        {
            QString name;
            QString content;
            QString collection;
            QString *id;
        };
        // "R" beside "R&D": a collection link cut at its "&" would land on a real collection.
        const std::vector<Seed> seeds {
            {QStringLiteral("Welcome letter"), letterTemplate, {}, &letterId},
            {QStringLiteral("Signature"), signature, {}, &signatureId},
            {QStringLiteral("Lab notes"), labNotes, QStringLiteral("R&D"), nullptr},
            {QStringLiteral("Radio log"), radioLog, QStringLiteral("R"), nullptr},
        };
        for (const Seed &seed : seeds) {
            QStringList arguments {QStringLiteral("--name"), seed.name,
                                   QStringLiteral("--template"), seed.content};
            if (!seed.collection.isEmpty()) {
                arguments << QStringLiteral("--collection") << seed.collection;
            }
            const Outcome created = shortcut(QStringLiteral("Create Snippet"), arguments);
            ASSERT_TRUE(created.ok()) << "Create Snippet “" << seed.name.toStdString()
                                      << "”: " << created.describe().toStdString();
            const QJsonObject snippet = value(created);
            EXPECT_EQ(snippet.value(QStringLiteral("collection")).toString(), seed.collection);
            if (seed.id) {
                *seed.id = snippet.value(QStringLiteral("id")).toString();
                ASSERT_FALSE(seed.id->isEmpty()) << created.text().toStdString();
            }
        }
    });
    ASSERT_TRUE(seeded);

    const bool started = step(QStringLiteral("02"), QStringLiteral("start"), [&] {
        m_app = &startBackground(QStringLiteral("quillary"), program(), {}, appEnvironment());
        const Outcome found = xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                       QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                       QStringLiteral("^Quillary$")},
                                      90000);
        ASSERT_TRUE(found.ok()) << "the window never appeared: " << found.describe().toStdString()
                                << "\napp: " << appLog().toStdString();
        m_window = found.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
        settle();
        const std::optional<std::string> unusable = takeMeasure();
        ASSERT_FALSE(unusable) << *unusable;
    });
    ASSERT_TRUE(started);

    const bool searched = step(QStringLiteral("03"), QStringLiteral("search"), [&] {
        click(primaryColumnWidth / 2, searchFieldY);
        const QByteArray before = frame();
        // Found in the template alone, which the "Any" scope searches along with the names.
        type(QStringLiteral("quokka"));
        ASSERT_TRUE(waitForChange(before, 15000)) << "typing in the search field changed nothing";
        settle();
        ASSERT_TRUE(clickAndWait(primaryColumnWidth / 2, firstSearchResultY))
            << "the search found nothing to open, or its result did not open";
    });
    ASSERT_TRUE(searched);

    const bool filled = step(QStringLiteral("04"), QStringLiteral("fill-and-copy"), [&] {
        fillAndCopy({QStringLiteral("Ada"), QStringLiteral("Pro")}, QStringLiteral("04-fill-form"));
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(clipboardBecomes(
            QStringLiteral("Dear Ada, your plan Pro: everything included. Ref quokka-7")));
        settle();
        // The use is recorded a moment after the copy.
        int counter = -1;
        QDeadlineTimer deadline(remaining(15000));
        for (;;) {
            const Outcome found = shortcut(QStringLiteral("Find Snippet"),
                                           {QStringLiteral("--mode"), QStringLiteral("id"),
                                            QStringLiteral("--snippetId"), letterId,
                                            QStringLiteral("--resolve"), QStringLiteral("false")});
            ASSERT_TRUE(found.ok()) << "Find Snippet: " << found.describe().toStdString();
            counter = value(found).value(QStringLiteral("expandCounter")).toInt(-1);
            if (counter == 1 || deadline.hasExpired()) {
                break;
            }
            QThread::msleep(300);
        }
        EXPECT_EQ(counter, 1) << "the use counter read back with Find Snippet";
    });
    ASSERT_TRUE(filled);

    // A later start hands its link to the window and ends; the window shows the snippet.
    const auto followLink = [&](const std::function<Outcome()> &open, const QString &what) {
        const QStringList windowsBefore = visibleWindows();
        const QByteArray before = frame();
        const Outcome opened = open();
        ASSERT_TRUE(opened.ok()) << what.toStdString() << ": " << opened.describe().toStdString();
        EXPECT_LT(opened.elapsedMs, 15000) << what.toStdString() << " did not end at once";
        ASSERT_TRUE(waitForChange(before, 15000))
            << "the link was never routed: the window did not change";
        settle();
        EXPECT_EQ(visibleWindows(), windowsBefore) << "a second window appeared";
        EXPECT_EQ(m_app->state(), QProcess::Running);
    };

    const bool linked = step(QStringLiteral("05"), QStringLiteral("snippet-link"), [&] {
        followLink(
            [&] { return quillary({QStringLiteral("quillary://snippet?id=") + signatureId}); },
            QStringLiteral("a second quillary"));
        if (HasFatalFailure()) {
            return;
        }
        // A snippet without inputs is copied at once.
        click(m_width - copyButtonFromRight, m_height - copyButtonFromBottom);
        ASSERT_TRUE(clipboardBecomes(
            signature,
            QStringLiteral("Dear Ada, your plan Pro: everything included. Ref quokka-7")))
            << "the link was not routed to “Signature”";
        settle();
    });
    ASSERT_TRUE(linked);

    const bool desktopLinked = step(QStringLiteral("06"), QStringLiteral("xdg-open"), [&] {
        QProcessEnvironment install = m_env;
        install.insert(QStringLiteral("QUILLARY_BUILD_DIR"),
                       qEnvironmentVariable("QUILLARY_BINARY_DIR"));
        const Outcome installed = run(QStringLiteral("bash"),
                                      {qEnvironmentVariable("QUILLARY_SOURCE_DIR")
                                       + QStringLiteral("/scripts/install-desktop")},
                                      60000, &install);
        ASSERT_TRUE(installed.ok())
            << "scripts/install-desktop: " << installed.describe().toStdString();
        followLink(
            [&] {
                return run(QStringLiteral("xdg-open"),
                           {QStringLiteral("quillary://snippet?id=") + letterId}, 30000);
            },
            QStringLiteral("xdg-open"));
        if (HasFatalFailure()) {
            return;
        }
        // The quillary that xdg-open started handed its link over; it ends as the second start
        // of step 05 did, and is ended by its pid when it does not.
        const QList<qint64> lingering = waitForStraysToEnd(15000);
        for (const qint64 pid : lingering) {
            ADD_FAILURE() << "the quillary that xdg-open started (pid " << pid
                          << ") did not end after handing its link over";
            endByPid(pid);
        }
        // The other branch of the letter's condition this time.
        fillAndCopy({QStringLiteral("Bo"), QStringLiteral("Basic")},
                    QStringLiteral("06-fill-form"));
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(clipboardBecomes(
            QStringLiteral("Dear Bo, your plan Basic: the basics. Ref quokka-7"), signature))
            << "the link from xdg-open was not routed to “Welcome letter”";
        settle();
    });
    ASSERT_TRUE(desktopLinked);

    const bool collectionLinked = step(
        QStringLiteral("07"), QStringLiteral("collection-link"), [&] {
            // What the store holds in "R&D", as the command line lists it.
            const Outcome listed
                = shortcut(QStringLiteral("List Snippets"),
                           {QStringLiteral("--collections"), QStringLiteral("R&D")});
            ASSERT_TRUE(listed.ok()) << "List Snippets: " << listed.describe().toStdString();
            const QJsonArray inCollection = QJsonDocument::fromJson(listed.out)
                                                .object()
                                                .value(QStringLiteral("value"))
                                                .toArray();
            ASSERT_EQ(inCollection.size(), 1) << listed.text().toStdString();
            EXPECT_EQ(inCollection.at(0).toObject().value(QStringLiteral("name")).toString(),
                      QStringLiteral("Lab notes"));

            followLink([&] { return quillary({QStringLiteral("quillary://collection?id=R%26D")}); },
                       QStringLiteral("a second quillary"));
            if (HasFatalFailure()) {
                return;
            }
            // One row, as in the store: below it the snippets column is empty. "R"'s snippet
            // listed beside it would be a second row; "R" alone instead of "R&D" is told by the
            // text the next step copies.
            const int left = primaryColumnWidth + 8;
            const int colours = distinctColours(left, belowFirstSnippetRowY, m_width - left - 8,
                                                m_height - tabBarHeight - belowFirstSnippetRowY);
            ASSERT_NE(colours, -1) << "the window's pixels could not be read";
            EXPECT_EQ(colours, 1) << "the snippets column shows more than the one row of “R&D” ("
                                  << colours << " colours below its first row)";
        });
    ASSERT_TRUE(collectionLinked);

    step(QStringLiteral("08"), QStringLiteral("collection-snippet"), [&] {
        // The collection's only snippet, first in the snippets column.
        ASSERT_TRUE(clickAndWait(secondaryColumnX(), firstSnippetRowY))
            << "the collection's snippet did not open";
        click(m_width - copyButtonFromRight, m_height - copyButtonFromBottom);
        const auto copied = clipboardBecomes(labNotes);
        if (!copied && clipboard() == radioLog) {
            FAIL() << "the window opened the collection “R”, not “R&D”";
        }
        ASSERT_TRUE(copied);
        settle();
    });
}
