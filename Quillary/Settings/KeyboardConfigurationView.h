#pragma once

#include "Quillary/Settings/KeyboardConfigurationViewModel.h"

#include "Platform/UI/ViewController.h"

#include <map>
#include <memory>
#include <optional>

class QLabel;

namespace platform {
class FormButton;
class FormPicker;
class FormSection;
class FormSwitch;
} // namespace platform

namespace quillary {

class SettingsForm;

// The keyboard settings page. Without the keyboard's full access it shows only a notice and the
// button to the system settings (no desktop has such a page, so the button opens nothing); with
// it, five sections of the 17 settings, some rows shown only for the start screen or the typing
// expansion chosen. Every control writes through the view model at once.
class KeyboardConfigurationView : public platform::ViewController
{
    Q_OBJECT
public:
    // Over the container's keyboard settings and snippets repositories.
    explicit KeyboardConfigurationView(QWidget *parent = nullptr);
    explicit KeyboardConfigurationView(std::unique_ptr<KeyboardConfigurationViewModel> viewModel,
                                       QWidget *parent = nullptr);
    ~KeyboardConfigurationView() override;

    KeyboardConfigurationViewModel &viewModel() { return *m_viewModel; }

    SettingsForm *noticeForm() const { return m_notice; }
    SettingsForm *settingsForm() const { return m_settings; }
    platform::FormButton *openSettingsButton() const { return m_openSettings; }
    // By setting name, e.g. "autoDismiss", "selectedStartCollection", "keywordPrefix".
    QWidget *row(const QString &name) const;
    // Whether the row is shown within its section (the page itself may be hidden).
    bool isRowShown(const QString &name) const;
    platform::FormPicker *picker(const QString &name) const;
    platform::FormSwitch *toggle(const QString &name) const;

private:
    void build();
    void refresh();

    std::unique_ptr<KeyboardConfigurationViewModel> m_viewModel;
    std::optional<platform::Cancellable> m_changes;
    SettingsForm *m_notice = nullptr;
    SettingsForm *m_settings = nullptr;
    platform::FormButton *m_openSettings = nullptr;
    platform::FormSection *m_keyboardSettings = nullptr;
    platform::FormSection *m_expander = nullptr;
    std::map<QString, QWidget *> m_rows;
    bool m_refreshing = false;
};

} // namespace quillary
