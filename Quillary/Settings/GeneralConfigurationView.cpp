/*
 * Shows one switch whose state comes from the shared suite. The constructor builds the form and
 * connects the switch, then refresh() copies the model's value, the suite's availability and the
 * error line onto the page. refresh() runs again after a toggle, when the page appears and when
 * its window becomes active, so the page follows the store and not the last tap.
 */
#include "Quillary/Settings/GeneralConfigurationView.h"

#include "Quillary/Settings/SettingsForm.h"

#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/UI/FormSection.h"
#include "Platform/UI/FormSwitch.h"
#include "Platform/UI/FormView.h"

#include <QEvent>
#include <QVBoxLayout>

namespace quillary {

GeneralConfigurationView::GeneralConfigurationView(SharedSettingsRepositoryProtocol &sharedSettings,
                                                   QWidget *parent)
    : platform::ViewController(parent)
    , m_viewModel(sharedSettings)
{
    setObjectName(QStringLiteral("generalConfiguration"));
    setTitle(LocalizedStrings::about::configuration::general());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new SettingsForm(this);
    layout->addWidget(m_page);
    auto *section = m_page->form()->addSection(new platform::FormSection(
        LocalizedStrings::generalConfig::expansionSection(),
        LocalizedStrings::generalConfig::trackUsageOfSharedSnippetsFooter()));
    m_switch
        = new platform::FormSwitch(LocalizedStrings::generalConfig::trackUsageOfSharedSnippets());
    m_switch->setObjectName(QStringLiteral("trackUsageOfSharedSnippets"));
    section->addRow(SettingsForm::withRowFont(m_switch));
    connect(m_switch, &platform::FormSwitch::toggled, this, [this](bool on) {
        m_viewModel.setTrackingSharedUsage(on);
        // Reads back what was really stored: after a failed write the switch returns to the stored
        // value and the error line gets the reason.
        refresh();
    });
    refresh();
}

void GeneralConfigurationView::refresh()
{
    // setOn() may emit toggled, whose handler stores the value and calls refresh() again. Blocking
    // the signal keeps a read from becoming a write.
    const QSignalBlocker blocker(m_switch);
    m_switch->setOn(m_viewModel.isTrackingSharedUsage());
    m_switch->setEnabled(m_viewModel.isSuiteAvailable());
    m_page->setErrorLine(m_viewModel.errorLine());
}

void GeneralConfigurationView::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    refresh();
}

void GeneralConfigurationView::changeEvent(QEvent *event)
{
    // Coming back to the window is another showing of the page: a change made elsewhere (by the
    // share entry) shows then.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        refresh();
    }
    // The base class gets the other kinds of change too, as QWidget reacts to some of them itself,
    // such as a change of the enabled state.
    platform::ViewController::changeEvent(event);
}

} // namespace quillary
