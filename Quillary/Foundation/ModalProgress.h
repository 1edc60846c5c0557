#pragma once

#include "Quillary/Foundation/ModalProgressViewSize.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace platform {
class ViewController;
}

namespace quillary {

class ModalProgressController;

// Creates the progress overlay's controller and, when a presenter is given, presents it there
// without animation (the overlay fades itself in). The controller is owned by its presentation;
// without a presenter the caller owns it.
ModalProgressController *makeModalProgressController(platform::ViewController *presenter,
                                                     const QString &title,
                                                     ModalProgressViewSize size);
ModalProgressController *
makeModalProgressController(platform::ViewController *presenter, const QString &title,
                            ModalProgressViewSize size,
                            std::function<void(ModalProgressController *)> onCancel);

// The cancel callback of the AI flows: fades the overlay out and dismisses it, and posts
// aiCancelled at once.
void cancelModalProgress(ModalProgressController *controller);

// Fades the overlay out over 0.2 seconds, dismisses it without animation and completes when the
// dismissal is done.
QCoro::Task<void> removeModalProgress(platform::ViewController *controller);

} // namespace quillary
