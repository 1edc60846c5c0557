#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace platform {
class ViewController;
}

namespace quillary {

// Alerts, one-line text prompts and the progress overlay, awaited by screens and view models.
// Every operation runs on the main thread and completes exactly once; none throws except
// performWithProgress, which rethrows its action's error.
class AlertServiceProtocol
{
public:
    enum class KeyboardType { numberPad, decimalPad };
    enum class AutocapitalizationType { none, words, sentences, allCharacters };

    virtual ~AlertServiceProtocol() = default;

    // The exact title of the tapped button. An alert that cannot be shown completes at once with
    // the empty title; an empty button list gets a single "common.ok".
    virtual QCoro::Task<QString> showAlert(platform::ViewController *presenter, QString message,
                                           QString informativeText, QStringList buttons)
        = 0;
    // The entered text trimmed of white space and newlines, or cancelValue unchanged on cancel
    // and when the prompt cannot be shown. Callers use "#NOTSET#" or "#CANCELLED#" as the cancel
    // value and compare the result with it.
    virtual QCoro::Task<QString> askForTextInput(platform::ViewController *presenter,
                                                 QString message, QString actionButton,
                                                 QString initialValue, QString cancelValue,
                                                 std::optional<KeyboardType> keyboardType,
                                                 AutocapitalizationType autocapitalizationType)
        = 0;
    // With an error, offers "common.showError", which shows the error's description.
    virtual QCoro::Task<void> showErrorAlert(platform::ViewController *presenter, QString message,
                                             QString informativeText, std::exception_ptr error)
        = 0;
    virtual QCoro::Task<void> showCloudUnreachableAlert(platform::ViewController *presenter) = 0;
    // Runs the action under the progress overlay and removes the overlay before it completes or
    // rethrows the action's error.
    virtual QCoro::Task<void> performWithProgress(QString title,
                                                  std::function<QCoro::Task<void>()> action)
        = 0;
};

} // namespace quillary
