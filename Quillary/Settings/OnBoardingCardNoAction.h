#pragma once

#include <QString>

#include <functional>

namespace quillary {

// An onboarding card that reports a condition in a status line instead of offering an action.
struct OnBoardingCardNoAction
{
    QString title;
    QString description;
    QString imageName;
    bool status = false; // whether the reported condition holds
    QString statusMessage;
    QString nextButtonTitle;
    std::function<void()> nextAction;
};

} // namespace quillary
