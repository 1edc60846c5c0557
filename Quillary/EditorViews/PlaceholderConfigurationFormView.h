#pragma once

#include "Quillary/EditorViews/PlaceholderConfigurationFormViewModel.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/UI/ViewController.h"

#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class BarButtonItem;
class FormButton;
class FormView;
} // namespace platform

namespace quillary {

// The form in which one placeholder is configured before its token is inserted: a section per
// parameter headed by its title, then the insert button, and a help button where the kind has a
// help page. Whoever shows it sets the title and decides what happens on finish; the back button
// leaves without inserting anything.
class PlaceholderConfigurationFormView : public platform::ViewController
{
    Q_OBJECT
public:
    explicit PlaceholderConfigurationFormView(
        std::shared_ptr<PlaceholderConfigurationFormViewModel> viewModel,
        QWidget *parent = nullptr);
    ~PlaceholderConfigurationFormView() override;

    PlaceholderConfigurationFormViewModel &viewModel() const { return *m_viewModel; }

    // A picker's entries: the listed values, then the current value when it is not listed and not
    // blank, then the entry through which the user types a value of their own.
    static QStringList comboBoxOptions(const ComboBoxFieldConfiguration &configuration,
                                       const QString &currentValue);
    // What choosing `option` does: a listed value (or the shown custom one) is written; the
    // custom entry keeps the value and asks, prefilled with the current value unless that is a
    // listed one.
    struct ComboBoxChoice
    {
        bool asksForCustomValue = false;
        // The value written, or the prompt's initial text.
        QString text;
        bool operator==(const ComboBoxChoice &) const = default;
    };
    static ComboBoxChoice comboBoxChoice(const ComboBoxFieldConfiguration &configuration,
                                         const QString &currentValue, const QString &option);
    // The fields that take a number; the field only hints at digits, validation judges.
    static bool takesNumber(const QString &fieldId);
    // The kind's help page, when it has one that is a valid address.
    static std::optional<QUrl> helpPage(const PlaceholderProtocol &placeholder);

    // The control of one row; none for the kinds the form has no row for.
    QWidget *rowFor(const QString &fieldId) const;
    platform::FormButton *insertButton() const { return m_insertButton; }
    platform::BarButtonItem *helpItem() const { return m_helpItem; }

private:
    struct Row
    {
        QString fieldId;
        QWidget *control;
    };

    QWidget *makeControl(const PlaceholderConfigurationFieldData &entry);
    void choose(const QString &fieldId, const QString &option);
    void showValues(const std::vector<PlaceholderConfigurationFieldData> &rows);
    void presentAlertIfAsked(bool asked);
    QCoro::Task<void> presentAlert(QString message);
    void applyBackground();

    std::shared_ptr<PlaceholderConfigurationFormViewModel> m_viewModel;
    platform::FormView *m_form = nullptr;
    platform::FormButton *m_insertButton = nullptr;
    platform::BarButtonItem *m_helpItem = nullptr;
    std::vector<Row> m_rows;
    bool m_alertShown = false;
    std::vector<platform::Cancellable> m_subscriptions;
};

} // namespace quillary
