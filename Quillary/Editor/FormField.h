#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace quillary {

struct TextFieldConfiguration
{
    QString title;
    QString helpContent;
    // What the producer knows for the field (the current condition of an "if", or the default
    // as the token stores it). The fill form never reads it.
    QString value;
    // The starting text of a fill-time input; absent means the input starts empty.
    std::optional<QString> defaultValue;
    bool isConditionField = false;
};

struct ComboBoxFieldConfiguration
{
    QString title;
    QString helpContent;
    QStringList values;
    bool isEditable = false;
    // The starting choice; "" means no choice.
    QString defaultValue;
    std::optional<QString> customValueTitle;
};

struct MultiselectFieldConfiguration
{
    QString title;
    QString helpContent;
    QStringList values;
    // Positions in `values`, counted from 0.
    std::vector<int> defaultSelectedIndexes;
};

struct FieldConfiguration
{
    QString title;
    QString helpContent;
};

struct FilePickerConfiguration
{
    // Whatever the picker's owner needs kept alive while the field exists.
    std::shared_ptr<void> target;
    // Lets the user pick a file.
    std::function<void()> action;
};

struct CheckBoxConfiguration
{
    QString title;
    bool isChecked = false;
};

// One input of a generated placeholder form: which control is shown and with which settings.
class FormField
{
public:
    enum class Kind {
        textField,
        multilineTextField,
        comboBox,
        multiselect,
        datePicker,
        filePicker,
        checkBox
    };

    static FormField textField(TextFieldConfiguration configuration);
    static FormField multilineTextField(TextFieldConfiguration configuration);
    static FormField comboBox(ComboBoxFieldConfiguration configuration);
    static FormField multiselect(MultiselectFieldConfiguration configuration);
    static FormField datePicker(FieldConfiguration configuration);
    static FormField filePicker(FilePickerConfiguration configuration);
    static FormField checkBox(CheckBoxConfiguration configuration);

    Kind kind() const { return m_kind; }

    // The payload of the case; the accessor of another case gives an empty configuration.
    const TextFieldConfiguration &textConfiguration() const;
    const ComboBoxFieldConfiguration &comboBoxConfiguration() const;
    const MultiselectFieldConfiguration &multiselectConfiguration() const;
    const FieldConfiguration &fieldConfiguration() const;
    const FilePickerConfiguration &filePickerConfiguration() const;
    const CheckBoxConfiguration &checkBoxConfiguration() const;

    // The two settings that may change after construction; ignored by fields of other cases.
    void setConditionField(bool isConditionField);
    void setCustomValueTitle(std::optional<QString> title);

    // The visible name of the field; "" for a file picker, which has none.
    QString title() const;
    // The starting value of a fill-time input.
    QString initialValue() const;

    // A multiselect value ("0,2") read back: pieces that are not whole decimal numbers (with an
    // optional sign, no blanks) are skipped.
    static std::vector<int> multiselectIndexes(const QString &value);
    static QString multiselectValue(const std::vector<int> &indexes);
    // Only exactly "YES" reads as on.
    static bool checkBoxIsOn(const QString &value);
    static QString checkBoxValue(bool isOn);

private:
    using Payload = std::variant<TextFieldConfiguration, ComboBoxFieldConfiguration,
                                 MultiselectFieldConfiguration, FieldConfiguration,
                                 FilePickerConfiguration, CheckBoxConfiguration>;
    FormField(Kind kind, Payload payload);

    Kind m_kind;
    Payload m_payload;
};

// A field with the id that names its parameter or input ("url", "value", "selectedValue").
struct IdentifiedFormField
{
    QString fieldId;
    FormField configuration;
};
using FormFields = std::vector<IdentifiedFormField>;

} // namespace quillary
