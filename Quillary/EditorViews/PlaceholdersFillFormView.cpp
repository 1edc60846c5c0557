/*
 * Turns the model's list of inputs into form rows and keeps the two in step. A user's edit goes
 * from the row's signal to the model's setValue or setDate; the model publishes a changed list,
 * and showValues writes back whatever rows still differ, with m_showing set so that they do not
 * count as edits. Existing rows are made again only when the sequence of placeholder and field ids
 * changes. Hiding works on finished rows by placeholder id, and a multiselect row only asks the
 * model to show a list, whose answer returns through setValue.
 */
#include "Quillary/EditorViews/PlaceholdersFillFormView.h"

#include "Quillary/EditorViews/PlaceholderFormStyle.h"
#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/FormButton.h"
#include "Platform/UI/FormDatePicker.h"
#include "Platform/UI/FormPicker.h"
#include "Platform/UI/FormSection.h"
#include "Platform/UI/FormTextEditor.h"
#include "Platform/UI/FormTextField.h"
#include "Platform/UI/FormView.h"
#include "Platform/UI/Icons.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace quillary {

namespace {

const QString urlFieldId = QStringLiteral("url");

// The multiselect row: the chosen entries (at most two lines) and a chevron to the list.
class MultiselectRow : public QAbstractButton
{
public:
    explicit MultiselectRow(QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // The summary is kept as the button's text, which shownLines reads for both painting and
    // measuring. A new text can need another number of lines, so updateGeometry makes the layout
    // ask for the height again.
    void setSummary(const QString &summary)
    {
        if (summary == text()) {
            return;
        }
        setText(summary);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override { return {320, heightFor(width() > 0 ? width() : 320)}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return heightFor(width); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown()) {
            painter.fillRect(rect(),
                             platform::Colors::named(platform::Colors::SecondarySystemBackground));
        }
        const QRect chevron(width() - 16 - 12, height() / 2 - 7, 12, 14);
        platform::Icons::named(QStringLiteral("chevron.right"),
                               platform::Colors::named(platform::Colors::SecondaryLabel))
            .paint(&painter, chevron);
        painter.setPen(platform::Colors::named(platform::Colors::Label));
        const int available = textWidth(width());
        const QStringList lines = shownLines(available);
        const int lineHeight = fontMetrics().lineSpacing();
        // Centres the block of lines. With a line spacing of 17, two lines give a row of 54 and
        // start at y 10; one line gives the minimum of 44 and starts at 13.
        int y = (height() - lineHeight * int(lines.size())) / 2;
        for (const QString &line : lines) {
            painter.drawText(QRect(16, y, available, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             line);
            y += lineHeight;
        }
    }

private:
    // Leaves room for the two margins of 16, the chevron of 12 and a gap of 12 before it: 320
    // gives 264. The floor of 40 keeps the wrapping width positive in a very narrow row.
    static int textWidth(int width) { return std::max(40, width - 16 - 12 - 12 - 16); }

    // The text wrapped at word boundaries into two lines at most; the second ends in an ellipsis
    // when the text goes on.
    QStringList shownLines(int available) const
    {
        const QString shown = text();
        QTextLayout layout(shown, font());
        layout.beginLayout();
        QStringList lines;
        while (lines.size() < 2) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLineWidth(available);
            const bool more = line.textStart() + line.textLength() < shown.size();
            // The second line takes all the text that remains, not just what wrapped into it,
            // because elidedText adds the ellipsis only when its input is too wide. Handing it the
            // wrapped part, which fits already, would cut the summary without a sign.
            if (lines.size() == 1 && more) {
                lines.append(fontMetrics().elidedText(shown.mid(line.textStart()), Qt::ElideRight,
                                                      available));
            } else {
                lines.append(shown.mid(line.textStart(), line.textLength()).trimmed());
            }
        }
        layout.endLayout();
        return lines.isEmpty() ? QStringList {QString()} : lines;
    }

    int heightFor(int width) const
    {
        const int lines = int(shownLines(textWidth(width)).size());
        return std::max(44, lines * fontMetrics().lineSpacing() + 20);
    }
};

std::set<int> positionsOf(const QString &value)
{
    const std::vector<int> indexes = FormField::multiselectIndexes(value);
    return {indexes.begin(), indexes.end()};
}

} // namespace

// The order matters: the sinks run during their subscription, so the section and the button have
// to exist before them, and the list comes first because hiding works on the rows it makes.
PlaceholdersFillFormView::PlaceholdersFillFormView(
    std::shared_ptr<PlaceholdersFillFormViewModel> viewModel, QWidget *parent)
    : ViewController(parent)
    , m_viewModel(std::move(viewModel))
{
    setObjectName(QStringLiteral("placeholdersFillForm"));
    setTitle(LocalizedStrings::fillForm::title());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_form = new platform::FormView(this);
    layout->addWidget(m_form);
    m_inputs = m_form->addSection(new platform::FormSection);
    m_inputs->setObjectName(QStringLiteral("fillFormInputs"));
    auto *actions = m_form->addSection(new platform::FormSection);
    m_button = new platform::FormButton(LocalizedStrings::fillForm::fillAndCopy());
    m_button->setObjectName(QStringLiteral("fillAndCopyButton"));
    actions->addRow(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] { m_viewModel->finish(); });
    applyBackground();
    connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, this,
            [this] { applyBackground(); });

    // The model replays its state at once: the rows are made from the first list.
    m_subscriptions.push_back(m_viewModel->placeholders.sink(
        [this](const std::vector<PlaceholderData> &placeholders) { showValues(placeholders); }));
    m_subscriptions.push_back(m_viewModel->hiddenPlaceholderIds.sink(
        [this](const QSet<QString> &hidden) { showHidden(hidden); }));
    m_subscriptions.push_back(m_viewModel->isInsertButtonEnabled.sink(
        [this](bool enabled) { m_button->setEnabled(enabled); }));
}

// Members go in reverse order of declaration, so the subscriptions end before the rows'
// bookkeeping and the model pointer they use are gone.
PlaceholdersFillFormView::~PlaceholdersFillFormView() = default;

// A linear search in which the first match wins. The widget is good only until buildRows replaces
// the rows.
QWidget *PlaceholdersFillFormView::rowFor(const QString &placeholderId,
                                          const QString &fieldId) const
{
    for (const Row &row : m_rows) {
        if (row.placeholderId == placeholderId && row.fieldId == fieldId) {
            return row.widget;
        }
    }
    return nullptr;
}

void PlaceholdersFillFormView::applyBackground()
{
    PlaceholderFormStyle::applyBackground(m_form->widget());
}

// Replaces all rows at once. m_shape takes every input, even one that gets no widget, because
// showValues compares it with the same full sequence; recording only the made rows would make a
// form with a check box rebuild on every change.
void PlaceholdersFillFormView::buildRows(const std::vector<PlaceholderData> &placeholders)
{
    for (const Row &row : m_rows) {
        // deleteLater leaves the widget alive until the event loop runs again, which matters if
        // one of its own signals led here; hiding it first takes it out of view at once.
        m_inputs->setRowHidden(row.widget, true);
        row.widget->deleteLater();
    }
    m_rows.clear();
    m_shape.clear();
    int position = 0;
    for (const PlaceholderData &placeholder : placeholders) {
        for (const PlaceholderFilledInputData &input : placeholder.inputs) {
            m_shape.emplace_back(placeholder.id, input.fieldId);
            if (QWidget *widget = makeRow(input)) {
                widget->setObjectName(QStringLiteral("fillFormRow%1").arg(position));
                m_inputs->addRow(widget);
                m_rows.push_back({placeholder.id, input.fieldId, widget});
            }
            ++position;
        }
    }
}

// Makes the widget for one input and wires its edits, but leaves its value to showValues. The
// handlers keep copies of the ids rather than the input, which is an element of a list the model
// replaces on each change.
QWidget *PlaceholdersFillFormView::makeRow(const PlaceholderFilledInputData &input)
{
    const std::weak_ptr<PlaceholdersFillFormViewModel> model = m_viewModel;
    const QString placeholderId = input.placeholderId;
    const QString fieldId = input.fieldId;
    const auto write = [this, model, placeholderId, fieldId](const QString &value) {
        if (m_showing) {
            return;
        }
        if (const auto shared = model.lock()) {
            shared->setValue(placeholderId, fieldId, value);
        }
    };

    switch (input.configuration.kind()) {
    case FormField::Kind::textField: {
        auto *field = new platform::FormTextField(QString(), input.configuration.title());
        QLineEdit *edit = field->lineEdit();
        // No autocorrection anywhere; the link is typed as a URL, never capitalised.
        Qt::InputMethodHints hints = Qt::ImhNoPredictiveText;
        if (fieldId == urlFieldId) {
            hints |= Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase;
        }
        edit->setInputMethodHints(hints);
        connect(edit, &QLineEdit::textEdited, field, write);
        return field;
    }
    case FormField::Kind::multilineTextField: {
        auto *editor = new platform::FormTextEditor(input.configuration.title());
        editor->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhMultiLine);
        // The title stands faintly in the empty field.
        PlaceholderFormStyle::setFaintHint(editor, 0.26f);
        // The text lines up with the other rows' text.
        editor->document()->setDocumentMargin(18);
        editor->setMaximumHeight(120);
        // textChanged is emitted for setPlainText too, unlike the line edit's textEdited for
        // setText, so here the m_showing test in write is what keeps showValues from being taken
        // for typing.
        connect(editor, &QPlainTextEdit::textChanged, editor,
                [editor, write] { write(editor->toPlainText()); });
        return editor;
    }
    case FormField::Kind::comboBox: {
        const ComboBoxFieldConfiguration &configuration
            = input.configuration.comboBoxConfiguration();
        auto *picker = new platform::FormPicker(configuration.title);
        // Only the listed entries: nothing of the user's own, whatever the field allows.
        for (const QString &value : configuration.values) {
            picker->addOption(value, value);
        }
        QComboBox *combo = picker->comboBox();
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // activated is emitted for the user's choice and not for setCurrentIndex. Picking the
        // current entry again emits it too, but setValue then finds an equal value and does
        // nothing.
        connect(combo, qOverload<int>(&QComboBox::activated), picker,
                [combo, write](int index) { write(combo->itemData(index).toString()); });
        return picker;
    }
    case FormField::Kind::multiselect: {
        auto *row = new MultiselectRow;
        // Looks the input up again at each click, since the value may have changed after the row
        // was made; a captured input would open the list with outdated choices.
        connect(row, &QAbstractButton::clicked, this, [this, placeholderId, fieldId] {
            for (const PlaceholderData &placeholder : m_viewModel->placeholders.value()) {
                for (const PlaceholderFilledInputData &current : placeholder.inputs) {
                    if (placeholder.id == placeholderId && current.fieldId == fieldId) {
                        requestMultiselect(current);
                        return;
                    }
                }
            }
        });
        return row;
    }
    case FormField::Kind::datePicker: {
        auto *picker = new platform::FormDatePicker(input.configuration.title(),
                                                    platform::FormDatePicker::Mode::Date);
        connect(picker, &platform::FormDatePicker::dateTimeChanged, picker,
                [this, model, placeholderId, fieldId](const QDateTime &date) {
                    if (m_showing) {
                        return;
                    }
                    if (const auto shared = model.lock()) {
                        shared->setDate(placeholderId, fieldId, date);
                    }
                });
        return picker;
    }
    // These kinds get no row, and isComplete refuses them, so a shown placeholder with such an
    // input keeps the button disabled.
    case FormField::Kind::filePicker:
    case FormField::Kind::checkBox:
        break;
    }
    return nullptr;
}

// Sends the model the list's title, entries and current positions together with the callback for
// the answer. The chosen set runs in ascending order, so picking entry 2 and then entry 0 stores
// 0, 2.
void PlaceholdersFillFormView::requestMultiselect(const PlaceholderFilledInputData &input)
{
    const MultiselectFieldConfiguration &configuration
        = input.configuration.multiselectConfiguration();
    const std::weak_ptr<PlaceholdersFillFormViewModel> model = m_viewModel;
    const QString placeholderId = input.placeholderId;
    const QString fieldId = input.fieldId;
    m_viewModel->showMultiselect(
        {configuration.title, configuration.values, positionsOf(input.value),
         [model, placeholderId, fieldId](const std::set<int> &chosen) {
             // The list may answer after the form has gone.
             if (const auto shared = model.lock()) {
                 shared->setValue(placeholderId, fieldId,
                                  FormField::multiselectValue({chosen.begin(), chosen.end()}));
             }
         }});
}

void PlaceholdersFillFormView::showValues(const std::vector<PlaceholderData> &placeholders)
{
    std::vector<std::pair<QString, QString>> shape;
    for (const PlaceholderData &placeholder : placeholders) {
        for (const PlaceholderFilledInputData &input : placeholder.inputs) {
            shape.emplace_back(placeholder.id, input.fieldId);
        }
    }
    // An empty first list equals the empty m_shape, yet still has to pass through here so that
    // showHidden hides the empty section. New rows get the hidden state at once instead of waiting
    // for the next change of the hidden set.
    if (shape != m_shape || m_rows.empty()) {
        buildRows(placeholders);
        showHidden(m_viewModel->hiddenPlaceholderIds.value());
    }
    m_showing = true;
    for (const PlaceholderData &placeholder : placeholders) {
        for (const PlaceholderFilledInputData &input : placeholder.inputs) {
            QWidget *widget = rowFor(placeholder.id, input.fieldId);
            if (!widget) {
                continue;
            }
            // Only what differs is written, so the field being typed in keeps its caret.
            if (auto *field = qobject_cast<platform::FormTextField *>(widget)) {
                if (field->text() != input.value) {
                    field->setText(input.value);
                }
            } else if (auto *editor = qobject_cast<platform::FormTextEditor *>(widget)) {
                if (editor->toPlainText() != input.value) {
                    editor->setPlainText(input.value);
                }
            } else if (auto *picker = qobject_cast<platform::FormPicker *>(widget)) {
                QComboBox *combo = picker->comboBox();
                // Index -1 means no choice. QComboBox selects its first entry by itself when
                // entries are added, so an empty value has to clear that, or the row would show a
                // choice the model does not have.
                const int index = input.value.isEmpty() ? -1 : combo->findData(input.value);
                if (combo->currentIndex() != index) {
                    combo->setCurrentIndex(index);
                }
            } else if (auto *date = qobject_cast<platform::FormDatePicker *>(widget)) {
                if (date->dateTime() != input.date && input.date.isValid()) {
                    date->setDateTime(input.date);
                }
            } else if (auto *row = dynamic_cast<MultiselectRow *>(widget)) {
                // MultiselectRow has no Q_OBJECT of its own, so the cast above is a dynamic_cast.
                // No comparison is needed here, since setSummary returns early on an equal text.
                row->setSummary(PlaceholdersFillFormViewModel::multiselectSummary(input));
            }
        }
    }
    m_showing = false;
}

// Hides all rows of a placeholder together. The section is checked after the rows, because its
// visibility depends on how many are left; with none it would stand there empty.
void PlaceholdersFillFormView::showHidden(const QSet<QString> &hidden)
{
    for (const Row &row : m_rows) {
        m_inputs->setRowHidden(row.widget, hidden.contains(row.placeholderId));
    }
    m_inputs->setVisible(m_inputs->visibleRowCount() > 0);
}

} // namespace quillary
