#include "Quillary/Screens/TagsAlertPresenter.h"

#include "Quillary/Foundation/KeyWindow.h"
#include "Quillary/Screens/MainViewController.h"

#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

namespace quillary {

TagsAlertPresenter::TagsAlertPresenter(platform::ViewController *preferred)
    : m_controller(preferred)
{
    if (!m_controller) {
        m_controller = MainViewController::rootViewController();
        // The root may be presenting a screen already; the alert goes over the last one, as a
        // busy presenter would refuse it.
        while (m_controller && m_controller->presentedViewController()) {
            m_controller = m_controller->presentedViewController();
        }
    }
    if (!m_controller) {
        // A window without the main controller (the share entry's).
        m_controller = keyWindowTopMostController();
    }
    if (!m_controller) {
        m_window = std::make_unique<platform::Window>();
        m_window->setObjectName(QStringLiteral("tagsAlertWindow"));
        m_controller = new platform::ViewController;
        m_window->setRootViewController(m_controller);
        m_window->resize(420, 280);
        m_window->show();
    }
}

TagsAlertPresenter::~TagsAlertPresenter() = default;

} // namespace quillary
