#pragma once

#include "Platform/UI/AlertController.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace platform {

class ViewController;

// Awaited alerts, action sheets and text prompts. Each completes exactly once: with the answer,
// or at once when it cannot be shown (no presenter, or the presenter is busy presenting).
class Dialogs
{
public:
    struct Button
    {
        QString title;
        AlertController::ActionStyle style = AlertController::ActionStyle::Default;
    };

    struct Prompt
    {
        QString title;
        QString message;
        QString text;
        QString placeholder;
        QString actionTitle;
        QString cancelTitle;
        bool integerOnly = false;
        AlertController::KeyboardType keyboardType = AlertController::KeyboardType::Default;
    };

    // The title of the tapped button; empty when the alert could not be shown or went away
    // unanswered.
    static QCoro::Task<QString> alert(ViewController *presenter, QString title, QString message,
                                      QList<Button> buttons);
    static QCoro::Task<QString> actionSheet(ViewController *presenter, QString title,
                                            QString message, QList<Button> buttons);
    // The field's text as typed when the action button was tapped; none on cancel or when the
    // prompt could not be shown.
    static QCoro::Task<std::optional<QString>> prompt(ViewController *presenter, Prompt prompt);
};

} // namespace platform
