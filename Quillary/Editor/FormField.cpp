/*
 * Stores one form input as a kind plus a variant of configurations, and converts multiselect and
 * checkbox values to and from strings. The factories pair each kind with its configuration type,
 * and title() and initialValue() rely on that pairing. Asking for a configuration the field does
 * not hold gives a shared empty one, and setting a value on it does nothing.
 */
#include "Quillary/Editor/FormField.h"

namespace quillary {

namespace {

// Returns a reference in both cases, so the fallback is a static, one per type T, rather than a
// temporary that would dangle.
template<typename T>
const T &payloadOr(const auto &payload)
{
    static const T empty {};
    if (const T *value = std::get_if<T>(&payload)) {
        return *value;
    }
    return empty;
}

} // namespace

// Does not check that kind and payload match; being private, it leaves that to the factories.
FormField::FormField(Kind kind, Payload payload)
    : m_kind(kind)
    , m_payload(std::move(payload))
{ }

FormField FormField::textField(TextFieldConfiguration configuration)
{
    return FormField(Kind::textField, std::move(configuration));
}

// Holds the same type as textField(), so only the kind tells the two apart.
FormField FormField::multilineTextField(TextFieldConfiguration configuration)
{
    return FormField(Kind::multilineTextField, std::move(configuration));
}

FormField FormField::comboBox(ComboBoxFieldConfiguration configuration)
{
    return FormField(Kind::comboBox, std::move(configuration));
}

FormField FormField::multiselect(MultiselectFieldConfiguration configuration)
{
    return FormField(Kind::multiselect, std::move(configuration));
}

FormField FormField::datePicker(FieldConfiguration configuration)
{
    return FormField(Kind::datePicker, std::move(configuration));
}

FormField FormField::filePicker(FilePickerConfiguration configuration)
{
    return FormField(Kind::filePicker, std::move(configuration));
}

FormField FormField::checkBox(CheckBoxConfiguration configuration)
{
    return FormField(Kind::checkBox, std::move(configuration));
}

const TextFieldConfiguration &FormField::textConfiguration() const
{
    return payloadOr<TextFieldConfiguration>(m_payload);
}

const ComboBoxFieldConfiguration &FormField::comboBoxConfiguration() const
{
    return payloadOr<ComboBoxFieldConfiguration>(m_payload);
}

// Applies to single-line and multiline fields alike, as both hold a TextFieldConfiguration.
void FormField::setConditionField(bool isConditionField)
{
    if (auto *text = std::get_if<TextFieldConfiguration>(&m_payload)) {
        text->isConditionField = isConditionField;
    }
}

void FormField::setCustomValueTitle(std::optional<QString> title)
{
    if (auto *combo = std::get_if<ComboBoxFieldConfiguration>(&m_payload)) {
        combo->customValueTitle = std::move(title);
    }
}

const MultiselectFieldConfiguration &FormField::multiselectConfiguration() const
{
    return payloadOr<MultiselectFieldConfiguration>(m_payload);
}

const FieldConfiguration &FormField::fieldConfiguration() const
{
    return payloadOr<FieldConfiguration>(m_payload);
}

const FilePickerConfiguration &FormField::filePickerConfiguration() const
{
    return payloadOr<FilePickerConfiguration>(m_payload);
}

const CheckBoxConfiguration &FormField::checkBoxConfiguration() const
{
    return payloadOr<CheckBoxConfiguration>(m_payload);
}

QString FormField::title() const
{
    // No default label, so a compiler can warn when a new kind is left out.
    switch (m_kind) {
    case Kind::textField:
    case Kind::multilineTextField:
        return textConfiguration().title;
    case Kind::comboBox:
        return comboBoxConfiguration().title;
    case Kind::multiselect:
        return multiselectConfiguration().title;
    case Kind::datePicker:
        return fieldConfiguration().title;
    case Kind::checkBox:
        return checkBoxConfiguration().title;
    case Kind::filePicker:
        break;
    }
    return QString();
}

QString FormField::initialValue() const
{
    switch (m_kind) {
    case Kind::textField:
    case Kind::multilineTextField:
        return textConfiguration().defaultValue.value_or(QString());
    case Kind::comboBox:
        return comboBoxConfiguration().defaultValue;
    case Kind::multiselect:
        // Turns the selected positions into text, so {0, 2} starts as "0,2".
        return multiselectValue(multiselectConfiguration().defaultSelectedIndexes);
    // These start empty; a checkbox's isChecked stays in its configuration and is not turned into
    // text here.
    case Kind::datePicker:
    case Kind::filePicker:
    case Kind::checkBox:
        break;
    }
    return QString();
}

// Order and duplicates are kept and no range is checked: "2,+1,,x,-1" gives 2, 1, -1.
std::vector<int> FormField::multiselectIndexes(const QString &value)
{
    std::vector<int> indexes;
    for (const QString &piece : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        qsizetype i = 0;
        if (piece.startsWith(QLatin1Char('+')) || piece.startsWith(QLatin1Char('-'))) {
            i = 1;
        }
        // A lone sign has no digits after it and fails here.
        bool digits = i < piece.size();
        for (qsizetype j = i; j < piece.size() && digits; ++j) {
            // toInt() would accept surrounding blanks, so the characters are checked first: "1, 2"
            // gives just 1.
            digits = piece.at(j) >= QLatin1Char('0') && piece.at(j) <= QLatin1Char('9');
        }
        bool ok = false;
        const int number = digits ? piece.toInt(&ok) : 0;
        // Also false when the digits overflow an int, so such a piece is skipped, not stored as 0.
        if (ok) {
            indexes.push_back(number);
        }
    }
    return indexes;
}

// Inverse of multiselectIndexes(); an empty vector gives an empty string, which reads back as no
// indexes.
QString FormField::multiselectValue(const std::vector<int> &indexes)
{
    QStringList pieces;
    for (int index : indexes) {
        pieces.append(QString::number(index));
    }
    return pieces.join(QLatin1Char(','));
}

bool FormField::checkBoxIsOn(const QString &value)
{
    return value == QLatin1String("YES");
}

QString FormField::checkBoxValue(bool isOn)
{
    return isOn ? QStringLiteral("YES") : QStringLiteral("NO");
}

} // namespace quillary
