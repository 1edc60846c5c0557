#pragma once

#include "Quillary/Foundation/AlertServiceProtocol.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace testsupport {

// Answers every alert and prompt at once from answers set in advance, and records each.
class ScriptedAlerts : public quillary::AlertServiceProtocol
{
public:
    struct Shown
    {
        platform::ViewController *presenter = nullptr;
        QString message;
        QString informativeText;
        // A prompt's action button stands here as well.
        QStringList buttons;
        QString actionButton;
        QString initialValue;
        bool hasError = false;
    };

    // The next prompt's text as typed; none left: the prompt is cancelled.
    std::deque<QString> promptAnswers;
    // The next alert's tapped button; none left: the first button.
    std::deque<QString> alertAnswers;
    std::vector<Shown> prompts;
    std::vector<Shown> alerts;
    std::vector<Shown> errorAlerts;
    std::vector<QString> progressTitles;
    int unreachableAlerts = 0;
    std::optional<AutocapitalizationType> lastCapitalization;
    QString lastCancelValue;

    // Called as each alert or prompt is shown, before it is answered.
    std::function<void()> onShow;

    QCoro::Task<QString> showAlert(platform::ViewController *presenter, QString message,
                                   QString informativeText, QStringList buttons) override
    {
        if (onShow) {
            onShow();
        }
        alerts.push_back({presenter, message, informativeText, buttons, {}, {}, false});
        if (alertAnswers.empty()) {
            co_return buttons.value(0);
        }
        const QString answer = alertAnswers.front();
        alertAnswers.pop_front();
        co_return answer;
    }
    QCoro::Task<QString> askForTextInput(platform::ViewController *presenter, QString message,
                                         QString actionButton, QString initialValue,
                                         QString cancelValue, std::optional<KeyboardType>,
                                         AutocapitalizationType capitalization) override
    {
        if (onShow) {
            onShow();
        }
        prompts.push_back(
            {presenter, message, {}, {actionButton}, actionButton, initialValue, false});
        lastCapitalization = capitalization;
        lastCancelValue = cancelValue;
        if (promptAnswers.empty()) {
            co_return cancelValue;
        }
        // As the real service: the typed text comes back trimmed.
        const QString answer = promptAnswers.front().trimmed();
        promptAnswers.pop_front();
        co_return answer;
    }
    QCoro::Task<void> showErrorAlert(platform::ViewController *presenter, QString message,
                                     QString informativeText, std::exception_ptr error) override
    {
        errorAlerts.push_back({presenter, message, informativeText, {}, {}, {}, error != nullptr});
        co_return;
    }
    QCoro::Task<void> showCloudUnreachableAlert(platform::ViewController *) override
    {
        ++unreachableAlerts;
        co_return;
    }
    QCoro::Task<void> performWithProgress(QString title,
                                          std::function<QCoro::Task<void>()> action) override
    {
        progressTitles.push_back(title);
        co_await action();
    }
};

} // namespace testsupport
