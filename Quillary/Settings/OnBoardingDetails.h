#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace quillary {

// The step-by-step sheet of an onboarding card. Texts arrive localized and are shown as given.
struct OnBoardingDetails
{
    QString title;
    QStringList steps; // numbered from 1, in order
    QStringList images; // asset names, one carousel page each
    QString actionButtonTitle;
    std::function<void()> buttonAction;
    std::function<void()> closeAction;
    std::function<void()> doneAction;
    // Whether performing the action reveals a Done button a second later.
    bool showDoneButton = false;
};

} // namespace quillary
