#include "Quillary/Placeholders/ScreenKitFillFeedback.h"

#include "Quillary/Foundation/KeyWindow.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/ModalProgress.h"
#include "Quillary/Foundation/ModalProgressController.h"
#include "Quillary/Foundation/ShowToast.h"

#include <QPointer>

namespace quillary {

namespace {

QCoro::Task<void> removeThen(QPointer<ModalProgressController> controller,
                             std::function<void()> done)
{
    co_await removeModalProgress(controller.data());
    if (done) {
        done();
    }
}

class OverlayProgress final : public FillFeedbackProtocol::Progress
{
public:
    explicit OverlayProgress(ModalProgressController *controller)
        : m_controller(controller)
    { }

    void dismiss(std::function<void()> done) override
    {
        if (!m_controller) {
            if (done) {
                done();
            }
            return;
        }
        // The task keeps itself alive until the overlay is gone.
        removeThen(m_controller, std::move(done));
    }

private:
    QPointer<ModalProgressController> m_controller;
};

} // namespace

std::shared_ptr<FillFeedbackProtocol::Progress> ScreenKitFillFeedback::showProgress()
{
    platform::ViewController *root = keyWindowRootController();
    if (!root) {
        return nullptr;
    }
    ModalProgressController *controller = makeModalProgressController(
        root, LocalizedStrings::common::ai::preparingContent(), ModalProgressViewSize::regular,
        [](ModalProgressController *shown) { cancelModalProgress(shown); });
    if (!controller) {
        return nullptr;
    }
    return std::make_shared<OverlayProgress>(controller);
}

void ScreenKitFillFeedback::showCopiedToast()
{
    showToast(LocalizedStrings::common::copiedToClipboard(), 1);
}

} // namespace quillary
