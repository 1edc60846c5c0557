#pragma once

namespace platform {
class ViewController;
}

namespace quillary {

// The controller of the main controller's settings tab, on which the settings pages present their
// prompts: none unless the key window's root is the main controller and the tab's controller
// exists.
platform::ViewController *keyWindowSettingsTabController();

} // namespace quillary
