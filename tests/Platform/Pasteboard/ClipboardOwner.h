#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

// The body of a helper program that puts something on the clipboard and keeps it there: X11
// serves the clipboard from its owner, so the owner has to stay alive while others read it.
class ClipboardOwner
{
public:
    // Creates the QGuiApplication, calls `write` with the program's arguments (it returns an
    // error text, empty on success), prints "ready" and serves the clipboard until it is stopped
    // or `lifetimeMs` has passed.
    static int run(int argc, char **argv, const std::function<QString(const QStringList &)> &write,
                   int lifetimeMs = 60000);
};

} // namespace testsupport
