#pragma once

#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Placeholders/PlaceholderProtocol.h"

#include "Platform/Combine/Published.h"
#include "Platform/UI/ViewController.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace quillary {

// One row of the configuration form: the parameter it fills, its field and the value so far.
struct PlaceholderConfigurationFieldData
{
    QString fieldId;
    FormField configuration;
    QString value;
};

// The state of the form in which a placeholder's parameters are chosen before its token goes
// into a template. The rows never change in number or order, only in value. The model writes no
// token: whoever opened the form encodes one from the values handed to `onFinish`. Main thread
// only.
class PlaceholderConfigurationFormViewModel
{
public:
    using Finish = std::function<void(const PlaceholderValues &)>;

    PlaceholderConfigurationFormViewModel(std::shared_ptr<const PlaceholderProtocol> placeholder,
                                          platform::ViewController *presentingController,
                                          AlertServiceProtocol &alertService, Finish onFinish);
    PlaceholderConfigurationFormViewModel(const PlaceholderConfigurationFormViewModel &) = delete;
    PlaceholderConfigurationFormViewModel &operator=(const PlaceholderConfigurationFormViewModel &)
        = delete;

    platform::Published<std::vector<PlaceholderConfigurationFieldData>> formData;
    // The rejected-values alert is up; the view resets it when the alert goes.
    platform::Published<bool> showAlert;
    platform::Published<QString> alertMessage;

    const PlaceholderProtocol &placeholder() const { return *m_placeholder; }
    platform::ViewController *presentingController() const { return m_presentingController; }
    AlertServiceProtocol &alertService() const { return m_alertService; }

    // Where a row starts: a combo box at its default choice, a check box as configured ("YES" or
    // "NO"), everything else empty.
    static QString startValue(const FormField &field);
    // What a row's control writes back; false (nothing assigned) for an unknown field or an
    // unchanged value.
    bool setValue(const QString &fieldId, const QString &value);
    QString value(const QString &fieldId) const;
    // One triple per row, in order, with no placeholder id and the value as it stands.
    PlaceholderValues submittedValues() const;

    // Validates the values: accepted ones go to `onFinish`, rejected ones raise the alert with
    // the placeholder's message and stay for correction.
    void finish();
    // Asks for a combo box value of the user's own; a cancelled or blank answer changes nothing.
    QCoro::Task<void> askForCustomValue(QString fieldId, QString message, QString initialValue);

private:
    std::shared_ptr<const PlaceholderProtocol> m_placeholder;
    QPointer<platform::ViewController> m_presentingController;
    AlertServiceProtocol &m_alertService;
    Finish m_onFinish;
    // Lets a prompt that answers after the model has gone find out.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quillary
