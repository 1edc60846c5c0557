/*
 * Creates, cancels and removes the progress overlay. Both ways of closing it go through
 * fadeOutAndDismiss, which runs the fade, then dismisses the controller and hands the callback to
 * that dismissal. removeModalProgress awaits this callback, while cancelModalProgress returns
 * without waiting.
 */
#include "Quillary/Foundation/ModalProgress.h"

#include "Quillary/Foundation/ModalProgressController.h"
#include "Quillary/Foundation/NotificationNames.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/UI/Completion.h"
#include "Platform/UI/Fade.h"

#include <QPointer>

namespace quillary {

namespace {

constexpr int fadeOutMilliseconds = 200;

void fadeOutAndDismiss(platform::ViewController *controller, std::function<void()> done)
{
    QPointer<platform::ViewController> guard(controller);
    // The fade starts from the product of both opacities: 1.0 and 0.4 start it at 0.4, so an
    // overlay that is still fading in does not jump to full strength first.
    const qreal start
        = platform::Fade::opacity(controller) * platform::Fade::innerOpacity(controller);
    platform::Fade::run(controller, start, 0.0, fadeOutMilliseconds,
                        [guard, done = std::move(done)]() {
                            // The controller can be destroyed while the fade runs. The callback
                            // must run even then, or a coroutine awaiting it would stay suspended.
                            if (guard) {
                                guard->dismiss(false, done);
                            } else if (done) {
                                done();
                            }
                        });
}

} // namespace

ModalProgressController *makeModalProgressController(platform::ViewController *presenter,
                                                     const QString &title,
                                                     ModalProgressViewSize size)
{
    // With an empty callback the overlay gets no cancel button.
    return makeModalProgressController(presenter, title, size, {});
}

ModalProgressController *
makeModalProgressController(platform::ViewController *presenter, const QString &title,
                            ModalProgressViewSize size,
                            std::function<void(ModalProgressController *)> onCancel)
{
    auto *controller = new ModalProgressController(title, size, std::move(onCancel));
    if (presenter && !presenter->present(controller, false)) {
        // The presenter is busy; an overlay nobody sees must not be handed back as shown.
        delete controller;
        return nullptr;
    }
    return controller;
}

void cancelModalProgress(ModalProgressController *controller)
{
    if (controller) {
        fadeOutAndDismiss(controller, {});
    }
    // Posted for a null controller as well, so listeners hear of the cancellation even when there
    // is no overlay to close.
    platform::NotificationCenter::defaultCenter().post(NotificationNames::aiCancelled());
}

QCoro::Task<void> removeModalProgress(platform::ViewController *controller)
{
    platform::Completion<bool> dismissed;
    // Without a controller nothing would ever complete the completion, so the task has to end
    // before awaiting it.
    if (!controller) {
        co_return;
    }
    fadeOutAndDismiss(controller, [dismissed]() { dismissed.complete(true); });
    co_await dismissed;
}

} // namespace quillary
