/*
 * Fills the whole controller with one ModalProgressView and binds this controller to the cancel
 * callback, as the view's own callback takes no argument.
 */
#include "Quillary/Foundation/ModalProgressController.h"

#include "Quillary/Foundation/ModalProgressView.h"

#include <QVBoxLayout>

namespace quillary {

ModalProgressController::ModalProgressController(
    const QString &title, ModalProgressViewSize size,
    std::function<void(ModalProgressController *)> onCancel)
{
    setObjectName(QStringLiteral("modalProgressController"));
    setModalPresentationStyle(PresentationStyle::OverFullScreen);
    setAttribute(Qt::WA_TranslucentBackground);
    std::function<void()> cancel;
    // An empty callback stays empty instead of being wrapped, because the view adds its cancel
    // button only when it is given one.
    if (onCancel) {
        cancel = [this, onCancel = std::move(onCancel)]() { onCancel(this); };
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new ModalProgressView(title, size, std::move(cancel), this);
    layout->addWidget(m_view);
}

} // namespace quillary
