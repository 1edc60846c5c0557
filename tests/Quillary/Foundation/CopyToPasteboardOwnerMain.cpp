/*
 * Small helper program that puts one text on the clipboard through copyToPasteboard and leaves
 * argument handling and serving to ClipboardOwner::run. The callback's return value is an error
 * text, empty once the copy has been made.
 */
#include "Quillary/Foundation/CopyToPasteboard.h"
#include "tests/Platform/Pasteboard/ClipboardOwner.h"

// copy_to_pasteboard_owner plain|html|rich <text>
// Copies the text the way the app does and keeps serving the clipboard.
int main(int argc, char **argv)
{
    return testsupport::ClipboardOwner::run(argc, argv, [](const QStringList &arguments) {
        const QStringList formats {QStringLiteral("plain"), QStringLiteral("html"),
                                   QStringLiteral("rich")};
        if (arguments.size() != 2 || !formats.contains(arguments[0])) {
            return QStringLiteral("usage: copy_to_pasteboard_owner plain|html|rich <text>");
        }
        // Relies on the order of formats: index 1 is html and 2 is rich. Plain is what remains,
        // since other words were refused above.
        const auto format = arguments[0] == formats[1] ? quillary::PasteboardFormat::html
            : arguments[0] == formats[2]               ? quillary::PasteboardFormat::richText
                                                       : quillary::PasteboardFormat::plainText;
        quillary::copyToPasteboard(arguments[1], format);
        return QString();
    });
}
