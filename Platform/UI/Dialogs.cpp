/*
 * Shows alert controllers and turns their outcome into awaitable results. Alerts and action sheets
 * share one coroutine and differ only in style, while the prompt adds a text field and reads the
 * text back. All of them go through run(), which presents the controller and waits for its
 * completion, or returns a default result when presenting fails.
 */
#include "Platform/UI/Dialogs.h"

#include "Platform/UI/ViewController.h"

#include <QCoreApplication>

namespace platform {

namespace {

QCoro::Task<AlertController::Result> run(ViewController *presenter, AlertController *alert)
{
    // A null presenter is caught before present() is tried. In both cases nobody has taken the
    // alert over, so it is deleted here; once presented, it is no longer this function's to
    // delete.
    if (!presenter || !presenter->present(alert, true)) {
        delete alert;
        co_return AlertController::Result {};
    }
    co_return co_await alert->completion();
}

// The texts and the list are taken by value so that the coroutine owns them, whatever happens to
// the caller's copies while it waits.
QCoro::Task<QString> buttons(ViewController *presenter, QString title, QString message,
                             QList<Dialogs::Button> list, AlertController::Style style)
{
    auto *alert = new AlertController(title, message, style);
    for (const Dialogs::Button &button : list) {
        alert->addAction(button.title, button.style);
    }
    if (list.isEmpty()) {
        // An alert without a button could never be answered.
        alert->addAction(QCoreApplication::translate("platform::Dialogs", "OK"));
    }
    const AlertController::Result result = co_await run(presenter, alert);
    co_return result.title;
}

} // namespace

QCoro::Task<QString> Dialogs::alert(ViewController *presenter, QString title, QString message,
                                    QList<Button> buttonList)
{
    return buttons(presenter, std::move(title), std::move(message), std::move(buttonList),
                   AlertController::Style::Alert);
}

QCoro::Task<QString> Dialogs::actionSheet(ViewController *presenter, QString title, QString message,
                                          QList<Button> buttonList)
{
    return buttons(presenter, std::move(title), std::move(message), std::move(buttonList),
                   AlertController::Style::ActionSheet);
}

QCoro::Task<std::optional<QString>> Dialogs::prompt(ViewController *presenter, Prompt prompt)
{
    auto *alert = new AlertController(prompt.title, prompt.message);
    alert->addTextField({prompt.text, prompt.placeholder, prompt.integerOnly, prompt.keyboardType});
    // The action button has to be added first, because index 0 is read as confirmation below;
    // Cancel, added second, gives no value.
    alert->addAction(prompt.actionTitle.isEmpty()
                         ? QCoreApplication::translate("platform::Dialogs", "OK")
                         : prompt.actionTitle,
                     AlertController::ActionStyle::Default);
    alert->addAction(prompt.cancelTitle.isEmpty()
                         ? QCoreApplication::translate("platform::Dialogs", "Cancel")
                         : prompt.cancelTitle,
                     AlertController::ActionStyle::Cancel);
    const AlertController::Result result = co_await run(presenter, alert);
    // This tests for a missing field, not for missing text: confirming an empty field returns an
    // empty string, which differs from nullopt.
    if (result.index != 0 || result.texts.isEmpty()) {
        co_return std::nullopt;
    }
    co_return result.texts.first();
}

} // namespace platform
