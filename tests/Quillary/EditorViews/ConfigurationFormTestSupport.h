#pragma once

#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Placeholders/PlaceholderProtocol.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace quillary::testing {

// Answers prompts from a queue set in advance and records every alert and prompt.
class FakeAlertService : public AlertServiceProtocol
{
public:
    struct Alert
    {
        platform::ViewController *presenter;
        QString title;
        QString message;
    };
    struct Prompt
    {
        platform::ViewController *presenter;
        QString message;
        QString actionButton;
        QString initialValue;
        QString cancelValue;
        std::optional<KeyboardType> keyboardType;
        AutocapitalizationType autocapitalization;
    };
    struct ErrorAlert
    {
        QString message;
        // Tells only whether an exception came with the alert; the exception itself is not kept.
        bool hasError;
    };

    // The next prompt's answer; without one it is cancelled.
    std::deque<QString> answers;
    std::vector<Alert> alerts;
    std::vector<Prompt> prompts;
    std::vector<ErrorAlert> errorAlerts;

    QCoro::Task<QString> showAlert(platform::ViewController *presenter, QString message,
                                   QString informativeText, QStringList buttons) override
    {
        // The names shift here: the message argument is recorded as title and informativeText as
        // message.
        alerts.push_back({presenter, message, informativeText});
        // Answers with the first button; value(0) gives a null string for an empty list instead of
        // reading out of range.
        co_return buttons.value(0);
    }
    QCoro::Task<QString> askForTextInput(platform::ViewController *presenter, QString message,
                                         QString actionButton, QString initialValue,
                                         QString cancelValue,
                                         std::optional<KeyboardType> keyboardType,
                                         AutocapitalizationType autocapitalization) override
    {
        prompts.push_back({presenter, message, actionButton, initialValue, cancelValue,
                           keyboardType, autocapitalization});
        // With one answer "a" queued, the first prompt returns "a" and the second returns whatever
        // cancelValue its caller passed. The prompt is recorded in both cases.
        if (answers.empty()) {
            co_return cancelValue;
        }
        // Copied before pop_front, which destroys the element front() refers to.
        const QString answer = answers.front();
        answers.pop_front();
        co_return answer;
    }
    QCoro::Task<void> showErrorAlert(platform::ViewController *, QString message, QString,
                                     std::exception_ptr error) override
    {
        errorAlerts.push_back({message, error != nullptr});
        co_return;
    }
    QCoro::Task<void> showCloudUnreachableAlert(platform::ViewController *) override { co_return; }
    QCoro::Task<void> performWithProgress(QString,
                                          std::function<QCoro::Task<void>()> action) override
    {
        // Runs the action with no progress display; an exception from it passes on to whoever
        // awaits this task.
        co_await action();
    }
};

// A placeholder kind made up for a test: the fields it is given, a token listing the values, and
// a validation the test decides.
class ScriptedPlaceholder : public PlaceholderProtocol
{
public:
    explicit ScriptedPlaceholder(FormFields fields, QString kind = QStringLiteral("scripted"))
        : m_fields(std::move(fields))
        , m_kind(std::move(kind))
    { }

    // validate returns nothing, so a test refuses values by throwing from here. Left empty, every
    // set of values is accepted.
    std::function<void(const PlaceholderValues &)> validation;
    mutable int validations = 0;

    QString token() const override { return m_kind; }
    bool matches(const QString &encoded) const override
    {
        // Compares only the opening "{@" and the kind; the values behind them are not looked at.
        return encoded.startsWith(QStringLiteral("{@") + m_kind);
    }
    QString encode(const PlaceholderValues &values) const override
    {
        // With the kind "scripted" and the values "a" and "b" this gives "{@scripted|a|b@}";
        // without values it gives "{@scripted@}". The values are joined as they are, with no
        // escaping.
        QStringList parts {m_kind};
        for (const PlaceholderValue &value : values) {
            parts.append(value.value);
        }
        return QStringLiteral("{@") + parts.join(QLatin1Char('|')) + QStringLiteral("@}");
    }
    FormFields configurationFields(const std::optional<QStringList> &) const override
    {
        // The same fields come back whatever parameters are passed in.
        return m_fields;
    }
    FormFields inputFields(const QString &) const override { return {}; }
    std::optional<QString> iconName() const override { return std::nullopt; }
    QString title(const QString &) const override { return m_kind; }
    std::optional<QString> updatedTemplateAfterUse(const QString &, bool) const override
    {
        return std::nullopt;
    }
    void resolve(const QString &, PlaceholderCompletion completion) const override
    {
        // Calls back with a null string before resolve returns, so a caller must be ready for its
        // completion to run at once.
        completion(QString());
    }
    void resolve(const QString &, const PlaceholderParameters &,
                 PlaceholderCompletion completion) const override
    {
        completion(QString());
    }
    void validate(const PlaceholderValues &values) const override
    {
        // Counted before the callback runs, so a validation that throws is counted too. The
        // counter is mutable because validate is const.
        ++validations;
        if (validation) {
            validation(values);
        }
    }

private:
    FormFields m_fields;
    QString m_kind;
};

// Passing std::nullopt for customTitle leaves the title unset, which is different from giving an
// empty one.
inline FormField customChoice(QStringList values, QString defaultValue,
                              std::optional<QString> customTitle = QStringLiteral("Custom…"))
{
    return FormField::comboBox({QStringLiteral("Model"), QString(), std::move(values), false,
                                std::move(defaultValue), std::move(customTitle)});
}

} // namespace quillary::testing
