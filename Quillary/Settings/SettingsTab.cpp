/*
 * Casts the key window's root to MainViewController and returns its aboutsController(), or null
 * when the cast fails.
 */
#include "Quillary/Settings/SettingsTab.h"

#include "Quillary/Foundation/KeyWindow.h"
#include "Quillary/Screens/MainViewController.h"

namespace quillary {

platform::ViewController *keyWindowSettingsTabController()
{
    const auto *main = qobject_cast<MainViewController *>(keyWindowRootController());
    return main ? main->aboutsController() : nullptr;
}

} // namespace quillary
