#include "Platform/Pasteboard/SystemPasteboard.h"
#include "tests/Platform/Pasteboard/ClipboardOwner.h"

// pasteboard_owner <identifier> <text> [<identifier> <text> ...]
// Puts one item with the given representations on the system pasteboard and keeps serving it.
int main(int argc, char **argv)
{
    return testsupport::ClipboardOwner::run(argc, argv, [](const QStringList &arguments) {
        if (arguments.isEmpty() || arguments.size() % 2 != 0) {
            return QStringLiteral("usage: pasteboard_owner <identifier> <text> ...");
        }
        platform::PasteboardItem item;
        for (qsizetype i = 0; i < arguments.size(); i += 2) {
            item.set(arguments[i], arguments[i + 1].toUtf8());
        }
        platform::SystemPasteboard().setItem(item);
        return QString();
    });
}
