/*
 * Reaches the tab's controller through the SettingsTabHost interface, using dynamic_cast because
 * the interface is not a QObject.
 */
#include "Quillary/Settings/SettingsTabHost.h"

#include "Quillary/Foundation/KeyWindow.h"

#include "Platform/UI/ViewController.h"

namespace quillary {

platform::ViewController *keyWindowSettingsTabController()
{
    const auto *host = dynamic_cast<const SettingsTabHost *>(keyWindowRootController());
    return host ? host->aboutsController() : nullptr;
}

} // namespace quillary
