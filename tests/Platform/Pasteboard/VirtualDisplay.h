#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport {

// A private X server (Xvfb) for clipboard tests against real X11 clients: a program started on it
// owns the clipboard, and xclip reads it the way any other X11 program would. Xvfb picks a free
// display number itself, so tests running side by side do not collide.
class VirtualDisplay
{
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // Empty when the display runs; otherwise why X11 clipboard tests cannot run on this machine.
    QString unavailableReason() const { return m_unavailable; }

    // Starts `program` on this display with the xcb platform and waits until it prints "ready",
    // its sign that it owns the clipboard. The program is stopped with the display. Empty on
    // success, otherwise what went wrong.
    QString startOwner(const QString &program, const QStringList &arguments);

    // The clipboard selection converted to `target`, as `xclip -selection clipboard -t <target>
    // -o` prints it; none when xclip fails.
    std::optional<QByteArray> readClipboard(const QString &target) const;
    // The targets the clipboard owner offers.
    QStringList targets() const;

private:
    QProcess m_server;
    QProcess m_owner;
    QString m_display;
    QString m_xclip;
    QString m_unavailable;
};

} // namespace testsupport
