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
    // template its conditions are evaluated over. When the user confirms, the form closes and then
    // `onFinish` receives one value per field, once; when the presenting screen is gone by then,
    // nothing is closed and the values are handed on all the same. It is never called when the
    // form is abandoned or there was no screen to show it on.
    virtual void presentFillForm(platform::ViewController *presenter,
                                 const DecodedPlaceholderInputsList &inputs,
                                 const QString &templateText, Finish onFinish)
        = 0;
};

} // namespace quillary
