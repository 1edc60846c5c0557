#pragma once

#include "Quillary/Settings/OnBoardingScreen.h"

#include <functional>

namespace quillary {

class SettingsRepositoryProtocol;

// The first screen of onboarding: the app's icon, a welcome and one button that runs
// `doneAction`. It records step 0 each time it comes on screen, also on the way back.
class OnBoardingWelcomeView : public OnBoardingScreen
{
    Q_OBJECT
public:
    OnBoardingWelcomeView(std::function<void()> doneAction, SettingsRepositoryProtocol &settings,
                          QWidget *parent = nullptr);

protected:
    void buildBody(QWidget *content) override;
    void onAppear() override;

private:
    std::function<void()> m_doneAction;
    SettingsRepositoryProtocol &m_settings;
};

} // namespace quillary
