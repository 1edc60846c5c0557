#pragma once

#include "Quillary/Settings/OnBoardingCardNoAction.h"
#include "Quillary/Settings/OnBoardingScreen.h"

namespace quillary {

class SettingsRepositoryProtocol;

// A full-screen onboarding card with a status line under its next button: a green
// "checkmark.icloud.fill" for a status that holds, a red "xmark.icloud.fill" for one that does
// not. Coming on screen, and each time a new record replaces the shown one, it records step 1,
// also outside onboarding.
class OnBoardingCardNoActionView : public OnBoardingScreen
{
    Q_OBJECT
public:
    OnBoardingCardNoActionView(OnBoardingCardNoAction data, SettingsRepositoryProtocol &settings,
                               QWidget *parent = nullptr);

    const OnBoardingCardNoAction &data() const { return m_data; }
    // Shows another record in place of the current one.
    void setData(OnBoardingCardNoAction data);

protected:
    void buildBody(QWidget *content) override;
    void onAppear() override;
    void sizeChanged() override;

private:
    OnBoardingCardNoAction m_data;
    SettingsRepositoryProtocol &m_settings;
    QWidget *m_imageArea = nullptr;
};

} // namespace quillary
