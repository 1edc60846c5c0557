#pragma once

#include "Quillary/Settings/OnBoardingDetails.h"
#include "Quillary/Settings/OnBoardingScreen.h"

#include <chrono>

class QStackedWidget;

namespace platform {
class DispatchQueue;
}

namespace quillary {

// A card's step-by-step sheet: title and close button, the numbered steps, a carousel of the
// pictures with its page dots always showing, and the action button. With `showDoneButton` the
// first action schedules, a second later on the main queue, the finished form: a Done button
// above an action button that is now plain and runs the action with nothing scheduled.
class OnBoardingDetailsView : public OnBoardingScreen
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds doneDelay {1000};
    static constexpr int padCarouselHeight = 270;
    static constexpr int phoneCarouselHeight = 250;

    // `mainQueue` is where the delay runs (the app's main queue; a manual one in tests).
    OnBoardingDetailsView(OnBoardingDetails data, platform::DispatchQueue &mainQueue,
                          QWidget *parent = nullptr);

    const OnBoardingDetails &data() const { return m_data; }
    bool isFinished() const { return m_finished; }
    int currentPage() const;
    void setCurrentPage(int page);

protected:
    void buildBody(QWidget *content) override;

private:
    void performAction();
    void setFinished();

    OnBoardingDetails m_data;
    platform::DispatchQueue &m_mainQueue;
    bool m_finished = false;
    bool m_finishScheduled = false;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_dots = nullptr;
    int m_page = 0;
};

} // namespace quillary
