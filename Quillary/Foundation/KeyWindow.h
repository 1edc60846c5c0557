#pragma once

namespace platform {
class ViewController;
class Window;
} // namespace platform

namespace quillary {

// The key window of the app, or none.
platform::Window *keyWindow();
// The root controller of the key window, or none without a key window or root.
platform::ViewController *keyWindowRootController();
// From the key window's root, the last controller along the presented ones; none without a root.
platform::ViewController *keyWindowTopMostController();

} // namespace quillary
