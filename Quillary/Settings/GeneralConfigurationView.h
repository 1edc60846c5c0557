#pragma once

#include "Quillary/Settings/GeneralConfigurationViewModel.h"

#include "Platform/UI/ViewController.h"

namespace platform {
class FormSwitch;
}

namespace quillary {

class SettingsForm;
class SharedSettingsRepositoryProtocol;

// The general settings page: one switch, whether using a snippet that others share updates its
// use statistics. The switch is read from the shared suite each time the page comes on screen and
// after each change; without the suite it is off and disabled, and the error line says why.
class GeneralConfigurationView : public platform::ViewController
{
    Q_OBJECT
public:
    explicit GeneralConfigurationView(SharedSettingsRepositoryProtocol &sharedSettings,
                                      QWidget *parent = nullptr);

    GeneralConfigurationViewModel &viewModel() { return m_viewModel; }
    platform::FormSwitch *trackingSwitch() const { return m_switch; }
    // Reads the setting and the suite's state again.
    void refresh();

protected:
    void viewWillAppear(bool animated) override;
    void changeEvent(QEvent *event) override;

private:
    GeneralConfigurationViewModel m_viewModel;
    SettingsForm *m_page = nullptr;
    platform::FormSwitch *m_switch = nullptr;
};

} // namespace quillary
