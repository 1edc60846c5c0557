#pragma once

#include <functional>
#include <memory>

namespace quillary {

// What the user sees of an expansion besides the form: the progress overlay while an AI
// placeholder works, and the notice after the copy.
class FillFeedbackProtocol
{
public:
    // One shown overlay.
    class Progress
    {
    public:
        virtual ~Progress() = default;
        // Fades the overlay out and calls `done` once it is gone (at once when it already is).
        virtual void dismiss(std::function<void()> done) = 0;
    };

    virtual ~FillFeedbackProtocol() = default;

    // Shows the "preparing content" overlay over the main window's root screen; cancelling it
    // fades it out and tells the AI placeholders to stop. None when there is no screen to show
    // it on.
    virtual std::shared_ptr<Progress> showProgress() = 0;
    // The "copied" notice, for one second.
    virtual void showCopiedToast() = 0;
};

} // namespace quillary
