#pragma once

namespace quillary {

// The app shell's door into onboarding until a scene delegate owns it: once per process it makes
// the coordinator with the container's settings, library and cloud status, posts a
// did-become-active notification each time the application becomes active, and starts the flow
// on the next turn of the main queue (after the window is shown).
//
// QUILLARY_RENDERING_PREVIEWS = "1" skips all of it: tests, screenshots and scripts that need the
// main window as it is set it (or set "onboardingFinished").
bool onBoardingSkippedForPreviews();
void startOnBoarding();

} // namespace quillary
