#pragma once

namespace platform {
class Window;
}

namespace quillary {

// Gives the app's window its title, root controller and starting size. The screenshots program
// builds the same window, so the picture shows what the app shows.
void setUpMainWindow(platform::Window &window);

// The window's tint ("Accent"), which every screen's buttons, links and selections take. Set before
// the appearance applies its palette; the screenshots program sets it too.
void applyAppTint();

} // namespace quillary
