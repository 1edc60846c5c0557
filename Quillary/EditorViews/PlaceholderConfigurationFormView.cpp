/*
 * Builds a form with a section for each configuration field that has a control here, and keeps it
 * in step with the view model. An edit goes from its control to the model's setValue; what
 * formData publishes comes back through showValues, which finds the controls by field id in
 * m_rows. The rows are made once, in the constructor, so a field id that appears later has no row
 * and is skipped. The insert button calls the model's finish, and showAlert raises an error alert
 * whose dismissal resets that flag.
 */
#include "Quillary/EditorViews/PlaceholderConfigurationFormView.h"

#include "Quillary/EditorViews/ConditionOperatorsTextField.h"
#include "Quillary/EditorViews/PlaceholderFormStyle.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/PlaceholderType.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/FormButton.h"
#include "Platform/UI/FormPicker.h"
#include "Platform/UI/FormRow.h"
#include "Platform/UI/FormSection.h"
#include "Platform/UI/FormSwitch.h"
#include "Platform/UI/FormTextEditor.h"
#include "Platform/UI/FormTextField.h"
#include "Platform/UI/FormView.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/Web/Browser.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace quillary {

namespace {

// The condition field in a row of its card, inset as the kit's text fields are.
class ConditionRow : public platform::FormRow
{
public:
    explicit ConditionRow(ConditionOperatorsTextField *field)
        : FormRow(QString())
    {
        // Without a frame and with a transparent background the field lets the card show through
        // instead of drawing a box of its own.
        field->setFrame(false);
        field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
        addControl(field, true);
    }
};

// A multi-line row whose hint and text start 4 in from the row's inset and 8 from its top.
class MultilineEditor : public platform::FormTextEditor
{
public:
    explicit MultilineEditor(const QString &hint)
        : FormTextEditor(hint)
    {
        // The document margin adds to the viewport margins: text starts 12 + 4 = 16 from the left
        // edge and 4 + 4 = 8 from the top.
        document()->setDocumentMargin(4);
        setViewportMargins(12, 4, 12, 0);
        setMinimumHeight(60);
        // Room for a few lines; longer text scrolls inside the row.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The Fixed vertical policy takes this 100 as the height, so the row does not grow with its
    // text.
    QSize sizeHint() const override { return {FormTextEditor::sizeHint().width(), 100}; }
};

} // namespace

PlaceholderConfigurationFormView::PlaceholderConfigurationFormView(
    std::shared_ptr<PlaceholderConfigurationFormViewModel> viewModel, QWidget *parent)
    : ViewController(parent)
    , m_viewModel(std::move(viewModel))
{
    setObjectName(QStringLiteral("placeholderConfigurationForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_form = new platform::FormView(this);
    layout->addWidget(m_form);

    for (const PlaceholderConfigurationFieldData &entry : m_viewModel->formData.value()) {
        QWidget *control = makeControl(entry);
        if (!control) {
            continue;
        }
        control->setObjectName(QStringLiteral("configurationRow:%1").arg(entry.fieldId));
        // A switch carries its title itself; every other row sits under it.
        const bool titled = entry.configuration.kind() != FormField::Kind::comboBox
            && entry.configuration.kind() != FormField::Kind::checkBox;
        auto *section = m_form->addSection(
            new platform::FormSection(titled ? entry.configuration.title() : QString()));
        section->addRow(control);
        m_rows.push_back({entry.fieldId, control});
    }

    auto *actions = m_form->addSection(new platform::FormSection);
    m_insertButton = new platform::FormButton(LocalizedStrings::addPlaceholder::form::insert());
    m_insertButton->setObjectName(QStringLiteral("insertPlaceholderButton"));
    actions->addRow(m_insertButton);
    connect(m_insertButton, &QPushButton::clicked, this, [this] { m_viewModel->finish(); });

    // The help button exists only when the placeholder has a usable page; otherwise m_helpItem is
    // not set here.
    if (const std::optional<QUrl> page = helpPage(m_viewModel->placeholder())) {
        m_helpItem = platform::BarButtonItem::withImage(
            QStringLiteral("questionmark"), [url = *page] { platform::openInBrowser(url); }, this);
        navigationItem()->setRightItems({m_helpItem});
    }

    applyBackground();
    connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, this,
            [this] { applyBackground(); });

    // Nothing above fills in a value: showValues alone writes them into the controls, and it needs
    // m_rows, so the subscription follows the loop.
    m_subscriptions.push_back(m_viewModel->formData.sink(
        [this](const std::vector<PlaceholderConfigurationFieldData> &rows) { showValues(rows); }));
    m_subscriptions.push_back(
        m_viewModel->showAlert.sink([this](bool asked) { presentAlertIfAsked(asked); }));
}

PlaceholderConfigurationFormView::~PlaceholderConfigurationFormView() = default;

// A current value outside the configured ones becomes an option itself, so the picker can show it.
// With values a and b, the custom title Other and the current value c, the result is a, b, c,
// Other; with a or a blank current value it is a, b, Other.
QStringList
PlaceholderConfigurationFormView::comboBoxOptions(const ComboBoxFieldConfiguration &configuration,
                                                  const QString &currentValue)
{
    QStringList options = configuration.values;
    if (!configuration.values.contains(currentValue) && !currentValue.trimmed().isEmpty()) {
        options.append(currentValue);
    }
    if (configuration.customValueTitle) {
        options.append(*configuration.customValueTitle);
    }
    return options;
}

PlaceholderConfigurationFormView::ComboBoxChoice
PlaceholderConfigurationFormView::comboBoxChoice(const ComboBoxFieldConfiguration &configuration,
                                                 const QString &currentValue, const QString &option)
{
    if (configuration.customValueTitle && option == *configuration.customValueTitle) {
        // The prompt starts from the current value only if that is a custom one. With values a and
        // b, a current c is offered for editing, while a current a gives an empty prompt.
        return {true, configuration.values.contains(currentValue) ? QString() : currentValue};
    }
    return {false, option};
}

// This only selects a keyboard hint in makeControl. ImhPreferNumbers does not restrict input, so
// letters can still reach the model.
bool PlaceholderConfigurationFormView::takesNumber(const QString &fieldId)
{
    return fieldId == QLatin1String("slotNumber") || fieldId == QLatin1String("initialValue")
        || fieldId == QLatin1String("step");
}

std::optional<QUrl>
PlaceholderConfigurationFormView::helpPage(const PlaceholderProtocol &placeholder)
{
    const std::optional<PlaceholderType> type = placeholderType::fromRaw(placeholder.token());
    if (!type) {
        return std::nullopt;
    }
    const std::optional<QUrl> page = placeholderType::helpUrl(*type);
    // A URL can be valid and still relative, with neither scheme nor host, which a browser could
    // not open; hence the extra checks.
    if (!page || !page->isValid() || page->scheme().isEmpty() || page->host().isEmpty()) {
        return std::nullopt;
    }
    return page;
}

// Null for a field without a control; callers must check. If two rows had the same id, the first
// would be found.
QWidget *PlaceholderConfigurationFormView::rowFor(const QString &fieldId) const
{
    for (const Row &row : m_rows) {
        if (row.fieldId == fieldId) {
            return row.control;
        }
    }
    return nullptr;
}

QWidget *
PlaceholderConfigurationFormView::makeControl(const PlaceholderConfigurationFieldData &entry)
{
    // The connected handlers hold the model weakly, so they neither keep it alive nor write to it
    // once it is gone.
    const std::weak_ptr<PlaceholderConfigurationFormViewModel> model = m_viewModel;
    const QString fieldId = entry.fieldId;
    const auto write = [model, fieldId](const QString &value) {
        if (const auto shared = model.lock()) {
            shared->setValue(fieldId, value);
        }
    };

    switch (entry.configuration.kind()) {
    case FormField::Kind::textField: {
        const TextFieldConfiguration &configuration = entry.configuration.textConfiguration();
        if (configuration.isConditionField) {
            auto *field = new ConditionOperatorsTextField(configuration.helpContent);
            connect(field, &QLineEdit::textChanged, field, write);
            // The row, not the field, is what m_rows keeps, which is why showValues looks for the
            // field with findChild.
            return new ConditionRow(field);
        }
        auto *field = new platform::FormTextField(QString(), configuration.helpContent);
        Qt::InputMethodHints hints = Qt::ImhNoPredictiveText;
        if (takesNumber(fieldId)) {
            hints |= Qt::ImhPreferNumbers;
        }
        field->lineEdit()->setInputMethodHints(hints);
        connect(field, &platform::FormTextField::textChanged, field, write);
        return field;
    }
    case FormField::Kind::multilineTextField: {
        auto *editor = new MultilineEditor(entry.configuration.textConfiguration().helpContent);
        editor->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhMultiLine);
        PlaceholderFormStyle::setFaintHint(editor, 0.33f);
        // This signal carries no text, so the handler reads the whole content from the editor.
        connect(editor, &QPlainTextEdit::textChanged, editor,
                [editor, write] { write(editor->toPlainText()); });
        return editor;
    }
    case FormField::Kind::comboBox: {
        // The picker starts without options; showValues adds them, because they depend on the
        // current value.
        auto *picker = new platform::FormPicker(entry.configuration.title());
        QComboBox *combo = picker->comboBox();
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // QComboBox emits activated only when the user picks an entry, even the one already
        // current. Index changes made by showValues therefore do not end up in choose.
        connect(combo, qOverload<int>(&QComboBox::activated), picker,
                [this, combo, fieldId](int index) {
                    choose(fieldId, combo->itemData(index).toString());
                });
        return picker;
    }
    case FormField::Kind::checkBox: {
        auto *toggle = new platform::FormSwitch(entry.configuration.title());
        connect(toggle, &platform::FormSwitch::toggled, toggle,
                [write](bool on) { write(FormField::checkBoxValue(on)); });
        return toggle;
    }
    // These kinds have no row in this form: the null result makes the constructor leave the field
    // out.
    case FormField::Kind::multiselect:
    case FormField::Kind::datePicker:
    case FormField::Kind::filePicker:
        break;
    }
    return nullptr;
}

void PlaceholderConfigurationFormView::choose(const QString &fieldId, const QString &option)
{
    for (const PlaceholderConfigurationFieldData &entry : m_viewModel->formData.value()) {
        if (entry.fieldId != fieldId) {
            continue;
        }
        const ComboBoxFieldConfiguration &configuration
            = entry.configuration.comboBoxConfiguration();
        // entry.value is still the value from before the pick, since picking has changed only the
        // combo box so far. comboBoxChoice relies on that for the prompt's starting text.
        const ComboBoxChoice choice = comboBoxChoice(configuration, entry.value, option);
        if (!choice.asksForCustomValue) {
            m_viewModel->setValue(fieldId, choice.text);
            return;
        }
        // The custom entry is never the choice itself: the picker goes back to the value it had
        // until the prompt gives another.
        showValues(m_viewModel->formData.value());
        m_viewModel->askForCustomValue(fieldId, *configuration.customValueTitle, choice.text);
        return;
    }
}

// The type of the control decides how its value is written. Unchanged values are left alone, and
// pickers and switches are changed with their signals blocked, so showing a value does not count
// as an edit by the user.
void PlaceholderConfigurationFormView::showValues(
    const std::vector<PlaceholderConfigurationFieldData> &rows)
{
    for (const PlaceholderConfigurationFieldData &entry : rows) {
        QWidget *control = rowFor(entry.fieldId);
        if (!control) {
            continue;
        }
        // Only what differs is written, so the field being typed in keeps its caret.
        if (auto *field = qobject_cast<platform::FormTextField *>(control)) {
            if (field->text() != entry.value) {
                field->setText(entry.value);
            }
        } else if (auto *condition = control->findChild<ConditionOperatorsTextField *>()) {
            condition->showText(entry.value);
        } else if (auto *editor = qobject_cast<platform::FormTextEditor *>(control)) {
            if (editor->toPlainText() != entry.value) {
                editor->setPlainText(entry.value);
            }
        } else if (auto *picker = qobject_cast<platform::FormPicker *>(control)) {
            QComboBox *combo = picker->comboBox();
            const QStringList options
                = comboBoxOptions(entry.configuration.comboBoxConfiguration(), entry.value);
            QStringList shown;
            for (int index = 0; index < combo->count(); ++index) {
                shown.append(combo->itemData(index).toString());
            }
            // The options change with the value: going from a to a custom c turns a, b into a, b,
            // c. The list is rebuilt only then, and entries from an earlier custom value
            // disappear.
            if (shown != options) {
                const QSignalBlocker blocker(combo);
                combo->clear();
                for (const QString &option : options) {
                    picker->addOption(option, option);
                }
            }
            // An empty value selects nothing. So does one of white space only, unless the
            // configuration lists it, as comboBoxOptions does not add it. This step must follow
            // the rebuild, because adding the first entry to an empty combo box makes it current.
            const int index = entry.value.isEmpty() ? -1 : int(options.indexOf(entry.value));
            if (combo->currentIndex() != index) {
                const QSignalBlocker blocker(combo);
                combo->setCurrentIndex(index);
            }
        } else if (auto *toggle = qobject_cast<platform::FormSwitch *>(control)) {
            const bool on = FormField::checkBoxIsOn(entry.value);
            if (toggle->isOn() != on) {
                // The toggled signal is connected to the model, so without the blocker this would
                // write the value straight back.
                const QSignalBlocker blocker(toggle);
                toggle->setOn(on);
            }
        }
    }
}

void PlaceholderConfigurationFormView::presentAlertIfAsked(bool asked)
{
    // While an alert is open, further requests are ignored, so alerts do not stack up.
    if (asked && !m_alertShown) {
        // The task is not awaited: a QCoro coroutine starts at once and runs to its end even
        // though the returned handle is dropped.
        presentAlert(m_viewModel->alertMessage.value());
    }
}

// The message is taken by value so that the coroutine owns it for as long as the alert is open; a
// reference could outlive its string.
QCoro::Task<void> PlaceholderConfigurationFormView::presentAlert(QString message)
{
    m_alertShown = true;
    // The form may be destroyed while the alert is open. After the co_await, members are reached
    // only through this guard, and the model only through its weak pointer.
    const QPointer<PlaceholderConfigurationFormView> guard = this;
    const std::weak_ptr<PlaceholderConfigurationFormViewModel> model = m_viewModel;
    AlertServiceProtocol &alerts = m_viewModel->alertService();
    const QStringList okOnly {LocalizedStrings::common::ok()};
    co_await alerts.showAlert(this, LocalizedStrings::common::error(), message, okOnly);
    if (guard) {
        guard->m_alertShown = false;
    }
    // The request is reset even if the form is gone. m_alertShown is cleared first, so a request
    // made from here on is shown again.
    if (const auto shared = model.lock()) {
        shared->showAlert = false;
    }
}

void PlaceholderConfigurationFormView::applyBackground()
{
    // The constructor also connects this to schemeChanged, so the background follows a switch
    // between light and dark.
    PlaceholderFormStyle::applyBackground(m_form->widget());
}

} // namespace quillary
