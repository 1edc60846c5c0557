/*
 * Supplies the measures, font and colours that the onboarding screens share. What counts as a
 * tablet is the main view's splitted mode, not the device. Nothing is cached here, so each call
 * asks for the current mode or colour again.
 */
#include "Quillary/Settings/OnBoardingLayout.h"

#include "Quillary/Foundation/KeyWindow.h"
#include "Quillary/Screens/MainViewController.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/Window.h"

#include <QApplication>

namespace quillary {

namespace {
// A desktop window has no safe area, so its top inset is always 0.
constexpr int keyWindowTopInset = 0;
} // namespace

bool onBoardingIsPad()
{
    return MainViewController::currentViewMode() == ViewMode::splitted;
}

int onBoardingPhoneBottomPadding()
{
    if (onBoardingIsPad() || !keyWindow()) {
        return 0;
    }
    // With the inset at 0 this gives 14.
    return keyWindowTopInset >= 44 ? 0 : 14;
}

int onBoardingPadBottomPadding()
{
    return onBoardingIsPad() ? 24 : 0;
}

QFont onBoardingFont(int pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QColor onBoardingAccentColor()
{
    return platform::Colors::named(platform::Colors::SystemBlue);
}

QColor onBoardingPrimaryColor(qreal opacity)
{
    QColor color = platform::Colors::named(platform::Colors::Label);
    // Scales the label colour's own alpha instead of replacing it: an alpha of 0.5 with an opacity
    // of 0.3 gives 0.15.
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

bool onBoardingIsDark()
{
    return platform::Appearance::shared().scheme() == platform::ColorScheme::Dark;
}

QColor onBoardingImageBackground()
{
    return onBoardingPrimaryColor(onBoardingIsDark() ? 0.05 : 0.12);
}

} // namespace quillary
