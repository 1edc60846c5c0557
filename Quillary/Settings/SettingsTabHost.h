#pragma once

namespace platform {
class ViewController;
}

namespace quillary {

// What the settings pages need of the main controller: the controller of its settings tab, on
// which their prompts are presented. The main controller at the key window's root answers it.
class SettingsTabHost
{
public:
    virtual ~SettingsTabHost() = default;
    // None until the tab's controller is made.
    virtual platform::ViewController *aboutsController() const = 0;
};

// The settings tab's controller when the key window's root is the main controller and the tab's
// controller exists; none otherwise.
platform::ViewController *keyWindowSettingsTabController();

} // namespace quillary
