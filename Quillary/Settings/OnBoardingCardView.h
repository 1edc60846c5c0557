#pragma once

#include "Quillary/Settings/OnBoardingCard.h"
#include "Quillary/Settings/OnBoardingScreen.h"

namespace quillary {

class OnBoardingButton;
class OnBoardingImageView;
class SettingsRepositoryProtocol;

// A full-screen onboarding card: its image over the upper half, then title, description, the
// action button and the next button. Coming on screen it records step 2 for the share-entry
// card (the title is that of "onboarding.actionExtension.title") and 3 for any other card.
class OnBoardingCardView : public OnBoardingScreen
{
    Q_OBJECT
public:
    OnBoardingCardView(OnBoardingCard data, SettingsRepositoryProtocol &settings,
                       QWidget *parent = nullptr);

    const OnBoardingCard &data() const { return m_data; }

protected:
    void buildBody(QWidget *content) override;
    void onAppear() override;
    void sizeChanged() override;

private:
    OnBoardingCard m_data;
    SettingsRepositoryProtocol &m_settings;
    QWidget *m_imageArea = nullptr;
};

} // namespace quillary
