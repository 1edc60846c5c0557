#pragma once

#include "Quillary/Settings/OnBoardingDetails.h"

#include <QString>

#include <functional>

namespace quillary {

// An onboarding card with an action button (which usually opens `details`) and a next button.
// The builder's closures decide what the buttons do; the screens only run them.
struct OnBoardingCard
{
    QString title;
    QString description;
    QString imageName;
    QString actionButtonTitle;
    QString nextButtonTitle;
    std::function<void()> buttonAction;
    std::function<void()> nextAction;
    OnBoardingDetails details;
};

} // namespace quillary
