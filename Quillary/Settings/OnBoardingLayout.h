#pragma once

#include <QColor>
#include <QFont>

namespace quillary {

// Where a tablet and a phone differ, onboarding asks the main controller's rule
// (MainViewController::currentViewMode()): both columns showing is a tablet, the collapsed form
// or no main controller a phone. It is read each time a screen is built.
bool onBoardingIsPad();

// 14 on a phone whose key window's top inset is below 44 (a desktop window has none), else 0;
// no key window gives 0.
int onBoardingPhoneBottomPadding();
// 24 on a tablet, else 0.
int onBoardingPadBottomPadding();

// The system font at a pixel size and weight.
QFont onBoardingFont(int pixelSize, QFont::Weight weight);
// Every onboarding screen's accent: the system blue.
QColor onBoardingAccentColor();
// The primary (label) colour at an opacity.
QColor onBoardingPrimaryColor(qreal opacity);
// The image area's tint: the primary colour at 0.05 in the dark scheme and 0.12 in the light one.
QColor onBoardingImageBackground();
bool onBoardingIsDark();

} // namespace quillary
