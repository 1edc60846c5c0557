#pragma once

#include "Quillary/EditorViews/PlaceholdersFillFormViewModel.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/UI/ViewController.h"

#include <memory>
#include <vector>

namespace platform {
class FormButton;
class FormSection;
class FormView;
} // namespace platform

namespace quillary {

// The fill form: one row per input of every shown placeholder and the button that fills and
// copies. The rows are made once and hidden with their placeholder, so a refresh never takes the
// focus or the caret from the field in use and a hidden row comes back with its value. The form
// closes nothing itself; whoever shows it handles the model's finish.
class PlaceholdersFillFormView : public platform::ViewController
{
    Q_OBJECT
public:
    explicit PlaceholdersFillFormView(std::shared_ptr<PlaceholdersFillFormViewModel> viewModel,
                                      QWidget *parent = nullptr);
    ~PlaceholdersFillFormView() override;

    PlaceholdersFillFormViewModel &viewModel() const { return *m_viewModel; }
    // The row of one input; none for inputs the form cannot fill here (file pickers, check boxes).
    QWidget *rowFor(const QString &placeholderId, const QString &fieldId) const;
    platform::FormButton *fillButton() const { return m_button; }

private:
    struct Row
    {
        QString placeholderId;
        QString fieldId;
        QWidget *widget;
    };

    void buildRows(const std::vector<PlaceholderData> &placeholders);
    QWidget *makeRow(const PlaceholderFilledInputData &input);
    void showValues(const std::vector<PlaceholderData> &placeholders);
    void showHidden(const QSet<QString> &hidden);
    void applyBackground();
    void requestMultiselect(const PlaceholderFilledInputData &input);

    std::shared_ptr<PlaceholdersFillFormViewModel> m_viewModel;
    platform::FormView *m_form = nullptr;
    platform::FormSection *m_inputs = nullptr;
    platform::FormButton *m_button = nullptr;
    std::vector<Row> m_rows;
    // Which inputs the rows were made for; another list makes them again.
    std::vector<std::pair<QString, QString>> m_shape;
    // Set while the form writes the model's values into its rows, so they are not written back.
    bool m_showing = false;
    std::vector<platform::Cancellable> m_subscriptions;
};

} // namespace quillary
