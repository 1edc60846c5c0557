#pragma once

#include "Quillary/Placeholders/FillFeedbackProtocol.h"

namespace quillary {

// The overlay and the notice of the screen kit, on the key window.
class ScreenKitFillFeedback final : public FillFeedbackProtocol
{
public:
    std::shared_ptr<Progress> showProgress() override;
    void showCopiedToast() override;
};

} // namespace quillary
