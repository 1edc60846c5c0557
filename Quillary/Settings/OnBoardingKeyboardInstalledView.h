#pragma once

#include "Quillary/Settings/OnBoardingScreen.h"

#include <functional>

namespace quillary {

// The sheet that confirms the custom keyboard is installed: a close button, a green check, a
// title and description, and Done.
class OnBoardingKeyboardInstalledView : public OnBoardingScreen
{
    Q_OBJECT
public:
    // How far a tablet moves the close button down.
    static constexpr int padCloseButtonOffset = 8;

    OnBoardingKeyboardInstalledView(std::function<void()> closeAction,
                                    std::function<void()> doneAction, QWidget *parent = nullptr);

protected:
    void buildBody(QWidget *content) override;

private:
    std::function<void()> m_closeAction;
    std::function<void()> m_doneAction;
};

} // namespace quillary
