/*
 * Runs an X server, a clipboard owner and xclip as child processes so that tests can read a real
 * X11 clipboard. The constructor either fills in the display number or records a reason, and the
 * other methods check that reason before they start anything. The owner has to be started before
 * reads can return its content, and it stays alive until the destructor stops it.
 */
#include "tests/Platform/Pasteboard/VirtualDisplay.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace testsupport {

namespace {

// Limits each single wait, not a whole loop: output that arrives in pieces gets this long again
// for every piece.
constexpr int startTimeoutMs = 15000;

// Asks the process to end and kills it if it is still there after three seconds. Both paths wait
// for the exit, so the QProcess is not normally destroyed with a running child.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

// Does not throw: every failure leaves its reason in m_unavailable and returns early, and
// m_display is set only at the very end.
VirtualDisplay::VirtualDisplay()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    m_xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    const QString xcbPlugin
        = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqxcb.so");
    if (xvfb.isEmpty()) {
        m_unavailable = QStringLiteral("Xvfb is not installed (package xvfb)");
        return;
    }
    if (m_xclip.isEmpty()) {
        m_unavailable = QStringLiteral("xclip is not installed (package xclip)");
        return;
    }
    if (!QFileInfo::exists(xcbPlugin)) {
        m_unavailable = QStringLiteral("the Qt xcb platform plugin is missing (%1; package "
                                       "qt6-qpa-plugins)")
                            .arg(xcbPlugin);
        return;
    }
    // -displayfd 1: the server finds a free display itself and writes its number to standard
    // output once it accepts connections.
    m_server.start(xvfb,
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("640x480x24")});
    if (!m_server.waitForStarted(startTimeoutMs)) {
        m_unavailable = QStringLiteral("Xvfb did not start: %1").arg(m_server.errorString());
        return;
    }
    QByteArray number;
    // The number can arrive in pieces, so reading goes on until the newline: "9" followed by "9\n"
    // is display 99, not 9. The loop also ends when the server exits or stays silent for the
    // timeout.
    while (!number.contains('\n') && m_server.state() == QProcess::Running
           && m_server.waitForReadyRead(startTimeoutMs)) {
        number += m_server.readAllStandardOutput();
    }
    number = number.trimmed();
    if (number.isEmpty()) {
        m_unavailable = QStringLiteral("Xvfb started but offered no display: %1")
                            .arg(QString::fromLocal8Bit(m_server.readAllStandardError()));
        stop(m_server);
        return;
    }
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
}

VirtualDisplay::~VirtualDisplay()
{
    // The owner is a client of the server, so it goes first; otherwise it would lose its display
    // while still running.
    stop(m_owner);
    stop(m_server);
}

QString VirtualDisplay::startOwner(const QString &program, const QStringList &arguments)
{
    if (!m_unavailable.isEmpty()) {
        return m_unavailable;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    // Overrides a platform inherited from the test run, such as offscreen, under which the program
    // would never reach the X server.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_owner.setProcessEnvironment(environment);
    m_owner.start(program, arguments);
    if (!m_owner.waitForStarted(startTimeoutMs)) {
        return QStringLiteral("%1 did not start: %2").arg(program, m_owner.errorString());
    }
    QByteArray output;
    while (!output.contains("ready\n") && m_owner.state() == QProcess::Running
           && m_owner.waitForReadyRead(startTimeoutMs)) {
        output += m_owner.readAllStandardOutput();
    }
    if (!output.contains("ready\n")) {
        return QStringLiteral("%1 did not take the clipboard: %2")
            .arg(program, QString::fromLocal8Bit(m_owner.readAllStandardError()));
    }
    return {};
}

// Starts a fresh xclip for each read. An empty array means that xclip succeeded with no output,
// which is different from none.
std::optional<QByteArray> VirtualDisplay::readClipboard(const QString &target) const
{
    if (!m_unavailable.isEmpty()) {
        return std::nullopt;
    }
    QProcess xclip;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    xclip.setProcessEnvironment(environment);
    xclip.start(m_xclip,
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                 target, QStringLiteral("-o")});
    if (!xclip.waitForFinished(startTimeoutMs) || xclip.exitStatus() != QProcess::NormalExit
        || xclip.exitCode() != 0) {
        // Matters after a timeout, when xclip is still waiting for the owner; on a process that
        // has already ended it does nothing.
        xclip.kill();
        return std::nullopt;
    }
    return xclip.readAllStandardOutput();
}

// TARGETS is the X11 request for the list of formats on offer, which xclip prints one per line. A
// failed read gives the same empty list as an owner that offers nothing.
QStringList VirtualDisplay::targets() const
{
    const auto listed = readClipboard(QStringLiteral("TARGETS"));
    if (!listed) {
        return {};
    }
    return QString::fromLatin1(*listed).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace testsupport
