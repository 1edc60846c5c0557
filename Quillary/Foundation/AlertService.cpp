/*
 * Turns requests for alerts, text prompts and a progress overlay into awaited platform dialogs.
 * The error and cloud alerts are built on showAlert, so the rule for an empty button list sits in
 * one place, and the tapped button comes back as its title. No state is kept between calls: what
 * an operation needs lives in its coroutine frame while it is suspended. View controllers are not
 * owned here, so the ones used after a suspension are held through QPointer.
 */
#include "Quillary/Foundation/AlertService.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/KeyWindow.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/ModalProgress.h"
#include "Quillary/Foundation/ModalProgressController.h"
#include "Quillary/Foundation/QuillaryError.h"

#include "Platform/UI/Dialogs.h"
#include "Platform/UI/ViewController.h"

#include <QPointer>

namespace quillary {

namespace {

platform::AlertController::KeyboardType
keyboardFor(std::optional<AlertServiceProtocol::KeyboardType> type)
{
    // No type and an unlisted value both end at the default keyboard; only the two numeric kinds
    // are translated.
    if (!type) {
        return platform::AlertController::KeyboardType::Default;
    }
    switch (*type) {
    case AlertServiceProtocol::KeyboardType::numberPad:
        return platform::AlertController::KeyboardType::NumberPad;
    case AlertServiceProtocol::KeyboardType::decimalPad:
        return platform::AlertController::KeyboardType::DecimalPad;
    }
    return platform::AlertController::KeyboardType::Default;
}

} // namespace

QString AlertService::localizedDescription(std::exception_ptr error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so "no error" has to be answered
    // before the try block.
    if (!error) {
        return QString();
    }
    try {
        // An exception_ptr gives no direct access to its object; rethrowing it lets the handlers
        // pick by type. They are tried in order, so the QuillaryError handler must stay ahead of
        // the general one, or an error matching both would be described by what().
        std::rethrow_exception(error);
    } catch (const QuillaryError &quillaryError) {
        return quillaryError.errorDescription();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return LocalizedStrings::common::error();
    }
}

// The strings and the list are taken by value because a coroutine copies its parameters into its
// frame; references could dangle once the caller's temporaries are gone.
QCoro::Task<QString> AlertService::showAlert(platform::ViewController *presenter, QString message,
                                             QString informativeText, QStringList buttons)
{
    if (buttons.isEmpty()) {
        // An alert without a button could never be answered.
        buttons.append(LocalizedStrings::common::ok());
    }
    QList<platform::Dialogs::Button> list;
    for (const QString &title : buttons) {
        list.append({title, platform::AlertController::ActionStyle::Default});
    }
    co_return co_await platform::Dialogs::alert(presenter, message, informativeText, list);
}

QCoro::Task<QString> AlertService::askForTextInput(platform::ViewController *presenter,
                                                   QString message, QString actionButton,
                                                   QString initialValue, QString cancelValue,
                                                   std::optional<KeyboardType> keyboardType,
                                                   AutocapitalizationType autocapitalizationType)
{
    // Capitalisation is a touch-keyboard setting; a desktop keyboard types what the user types.
    Q_UNUSED(autocapitalizationType)
    platform::Dialogs::Prompt prompt;
    prompt.message = message;
    prompt.text = initialValue;
    prompt.actionTitle = actionButton;
    prompt.cancelTitle = LocalizedStrings::common::cancel();
    prompt.keyboardType = keyboardFor(keyboardType);
    const std::optional<QString> text = co_await platform::Dialogs::prompt(presenter, prompt);
    // Only a missing text counts as cancelled. Text that was confirmed but left empty comes back
    // as an empty string, so callers can tell the two apart by their cancel value.
    if (!text) {
        co_return cancelValue;
    }
    co_return text->trimmed();
}

QCoro::Task<void> AlertService::showErrorAlert(platform::ViewController *presenter, QString message,
                                               QString informativeText, std::exception_ptr error)
{
    // The first alert may stay open for a long time. If the presenter is destroyed meanwhile, the
    // guard turns null and the second alert is not handed a dangling pointer.
    QPointer<platform::ViewController> guard(presenter);
    QStringList buttons;
    if (error) {
        buttons.append(LocalizedStrings::common::showError());
    }
    buttons.append(LocalizedStrings::common::ok());
    const QString tapped = co_await showAlert(presenter, message, informativeText, buttons);
    // Buttons are identified by title, so this must compare with the same localized string that
    // was put in the list above.
    if (error && tapped == LocalizedStrings::common::showError()) {
        const QStringList okOnly {LocalizedStrings::common::ok()};
        co_await showAlert(guard, LocalizedStrings::common::error(), localizedDescription(error),
                           okOnly);
    }
}

QCoro::Task<void> AlertService::showCloudUnreachableAlert(platform::ViewController *presenter)
{
    const QStringList okOnly {LocalizedStrings::common::ok()};
    co_await showAlert(presenter, LocalizedStrings::error::checkInternetConnection(),
                       LocalizedStrings::error::icloudIsNotReachable(), okOnly);
}

QCoro::Task<void> AlertService::performWithProgress(QString title,
                                                    std::function<QCoro::Task<void>()> action)
{
    platform::ViewController *host = keyWindowRootController();
    QPointer<platform::ViewController> overlay;
    if (host) {
        overlay = makeModalProgressController(host, title, ModalProgressViewSize::regular);
    }
    if (!overlay) {
        // Without a window the work is still done, only without the overlay.
        AppLogger::defaultLogger().warning(
            QStringLiteral("No window to show the progress overlay on; running \"%1\" without it")
                .arg(title));
    }
    // C++ does not allow co_await inside a catch handler, so the error is parked here, the overlay
    // is removed outside the handler, and the error is rethrown last.
    std::exception_ptr failure;
    try {
        // The action is a by-value parameter, so its closure stays alive in this frame while the
        // task runs; a coroutine lambda reads its captures from that closure.
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    // The guard is also null if the overlay was destroyed while the action ran; then there is
    // nothing left to remove.
    if (overlay) {
        co_await removeModalProgress(overlay);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace quillary
