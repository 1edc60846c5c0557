#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace platform {

class ViewController;

// What the desktop offers where a share sheet would open: a text goes to the clipboard and a
// short toast over the presenter's window says so; a file is offered to a save dialog, which
// copies it where the user chooses. Nothing happens without a presenter in a window.
class ShareSheet
{
public:
    static constexpr int toastMilliseconds = 1500;

    // The toast's text.
    static QString copiedMessage(); // "Copied to the clipboard"

    // True when the text was put on the clipboard.
    static bool shareText(ViewController *presenter, const QString &text);
    // Opens the save dialog (window-modal, titled `title` or "Save a Copy") for a copy of the
    // file; `done` gets the chosen path, or an empty text when the user cancelled or the copy
    // failed. A failed copy is also told in an alert over the presenter (notSavedTitle()). False
    // when there is no presenter or no such file; then `done` is not called.
    static bool shareFile(ViewController *presenter, const QString &path,
                          std::function<void(const QString &savedTo)> done = {},
                          const QString &title = {});
    static QString notSavedTitle(); // "Could Not Save"

    // Writes a copy of the file at the target through a temporary file beside it, so that a copy
    // that fails leaves what was there. The reason when it failed.
    static std::optional<QString> copyFile(const QString &source, const QString &target);
};

} // namespace platform
