#pragma once

#include "Quillary/Foundation/ModalProgressViewSize.h"

#include "Platform/UI/ViewController.h"

#include <functional>

namespace quillary {

class ModalProgressView;

// The controller that hosts the progress overlay over the whole window, transparent around it.
class ModalProgressController : public platform::ViewController
{
    Q_OBJECT
public:
    // The cancel callback, when given, receives this controller.
    ModalProgressController(const QString &title, ModalProgressViewSize size,
                            std::function<void(ModalProgressController *)> onCancel = {});

    ModalProgressView *progressView() const { return m_view; }

private:
    ModalProgressView *m_view = nullptr;
};

} // namespace quillary
