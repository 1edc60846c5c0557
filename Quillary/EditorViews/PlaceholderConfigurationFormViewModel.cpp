/*
 * Holds the values of one placeholder's form while the user edits them, and hands them on once the
 * placeholder accepts them. The rows are built once from the placeholder's fields; edits from the
 * controls and answers to the custom-value prompt both pass through setValue, which republishes
 * the whole row list. Finishing takes a snapshot, lets the placeholder judge it, and then either
 * calls the finish callback or publishes an alert message.
 */
#include "Quillary/EditorViews/PlaceholderConfigurationFormViewModel.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"

#include <algorithm>
#include <exception>

namespace quillary {

namespace {

// Marks a prompt that brought no answer: askForCustomValue hands it to the alert service and drops
// an answer equal to it.
const QString notSet = QStringLiteral("#NOTSET#");

std::vector<PlaceholderConfigurationFieldData> startingRows(const PlaceholderProtocol &placeholder)
{
    std::vector<PlaceholderConfigurationFieldData> rows;
    for (const IdentifiedFormField &field : placeholder.configurationFields(std::nullopt)) {
        rows.push_back({field.fieldId, field.configuration,
                        PlaceholderConfigurationFormViewModel::startValue(field.configuration)});
    }
    return rows;
}

} // namespace

// The rows are read through the parameter before it is moved into m_placeholder; this holds
// because formData is declared first and members are initialised in declaration order. The
// placeholder must not be null.
PlaceholderConfigurationFormViewModel::PlaceholderConfigurationFormViewModel(
    std::shared_ptr<const PlaceholderProtocol> placeholder,
    platform::ViewController *presentingController, AlertServiceProtocol &alertService,
    Finish onFinish)
    : formData(startingRows(*placeholder))
    , showAlert(false)
    , alertMessage(QString())
    , m_placeholder(std::move(placeholder))
    , m_presentingController(presentingController)
    , m_alertService(alertService)
    , m_onFinish(std::move(onFinish))
{ }

QString PlaceholderConfigurationFormViewModel::startValue(const FormField &field)
{
    switch (field.kind()) {
    case FormField::Kind::comboBox:
        return field.comboBoxConfiguration().defaultValue;
    case FormField::Kind::checkBox:
        // A switch shows the state it starts in, and the value says the same; the encoders read
        // only "YES" as on, so "NO" writes what an empty value did.
        return FormField::checkBoxValue(field.checkBoxConfiguration().isChecked);
    case FormField::Kind::textField:
    case FormField::Kind::multilineTextField:
    case FormField::Kind::multiselect:
    case FormField::Kind::datePicker:
    case FormField::Kind::filePicker:
        break;
    }
    return QString();
}

bool PlaceholderConfigurationFormViewModel::setValue(const QString &fieldId, const QString &value)
{
    // Edits a copy and assigns it back, since subscribers hear of a change through an assignment
    // to formData, not through a write inside the vector.
    std::vector<PlaceholderConfigurationFieldData> rows = formData.value();
    for (PlaceholderConfigurationFieldData &row : rows) {
        if (row.fieldId != fieldId) {
            continue;
        }
        // Assigning nothing for an equal value ends the round trip in which a control writes back
        // what it was just shown.
        if (row.value == value) {
            return false;
        }
        row.value = value;
        formData = rows;
        return true;
    }
    return false;
}

QString PlaceholderConfigurationFormViewModel::value(const QString &fieldId) const
{
    for (const PlaceholderConfigurationFieldData &row : formData.value()) {
        if (row.fieldId == fieldId) {
            return row.value;
        }
    }
    return QString();
}

PlaceholderValues PlaceholderConfigurationFormViewModel::submittedValues() const
{
    PlaceholderValues values;
    for (const PlaceholderConfigurationFieldData &row : formData.value()) {
        values.push_back({QString(), row.fieldId, row.value});
    }
    return values;
}

void PlaceholderConfigurationFormViewModel::finish()
{
    // One snapshot serves both steps, so the callback gets exactly the values that passed
    // validation.
    const PlaceholderValues values = submittedValues();
    try {
        m_placeholder->validate(values);
    } catch (const PlaceholderValidationError &error) {
        // The message goes first, so that whoever reacts to showAlert finds the new text.
        alertMessage = error.errorDescription();
        showAlert = true;
        return;
    } catch (...) {
        // Anything else is our fault, not the user's: say so rather than leave the tap unanswered.
        const std::exception_ptr error = std::current_exception();
        AppLogger::defaultLogger().error(
            QStringLiteral("Checking the configuration of a \"%1\" placeholder failed")
                .arg(m_placeholder->token()));
        m_alertService.showErrorAlert(m_presentingController, LocalizedStrings::common::error(),
                                      QString(), error);
        return;
    }
    if (m_onFinish) {
        m_onFinish(values);
    }
}

QCoro::Task<void> PlaceholderConfigurationFormViewModel::askForCustomValue(QString fieldId,
                                                                           QString message,
                                                                           QString initialValue)
{
    platform::ViewController *presenter = m_presentingController;
    if (!presenter) {
        co_return;
    }
    const auto &rows = formData.value();
    if (std::none_of(rows.begin(), rows.end(),
                     [&](const auto &row) { return row.fieldId == fieldId; })) {
        co_return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    const QString answer = co_await m_alertService.askForTextInput(
        presenter, message, LocalizedStrings::common::ok(), initialValue, notSet, std::nullopt,
        AlertServiceProtocol::AutocapitalizationType::none);
    // The expiry test has to come first: once the model is gone, setValue would touch freed
    // members. Trimming serves only the blank test; the answer is stored with its spaces, so " a "
    // stays as typed.
    if (alive.expired() || answer == notSet || answer.trimmed().isEmpty()) {
        co_return;
    }
    setValue(fieldId, answer);
}

} // namespace quillary
