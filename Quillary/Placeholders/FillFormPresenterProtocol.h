#pragma once

#include "Quillary/Placeholders/PlaceholderProtocol.h"
#include "Quillary/Placeholders/PlaceholderRecords.h"

#include <functional>

namespace platform {
class ViewController;
}

namespace quillary {

// Shows the fill form of a snippet's placeholders and hands the entered values back.
class FillFormPresenterProtocol
{
public:
    using Finish = std::function<void(const PlaceholderValues &)>;

    virtual ~FillFormPresenterProtocol() = default;

    // Shows the form for the decoded inputs over the presenting screen (held weakly), with the
    // template it previews. Once the user confirms and the form has closed, `onFinish` receives
    // one value per field; it is never called when the form is abandoned or the screen is gone.
    virtual void presentFillForm(platform::ViewController *presenter,
                                 const DecodedPlaceholderInputsList &inputs,
                                 const QString &templateText, Finish onFinish)
        = 0;
};

} // namespace quillary
