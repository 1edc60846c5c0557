#pragma once

#include "Quillary/Placeholders/FillFormPresenterProtocol.h"

namespace quillary {

// Until the editor's fill form is wired in, a snippet that needs input cannot be filled: this
// says so in the log (as an error) instead of pretending, and never calls back.
class UnavailableFillFormPresenter final : public FillFormPresenterProtocol
{
public:
    void presentFillForm(platform::ViewController *presenter,
                         const DecodedPlaceholderInputsList &inputs, const QString &templateText,
                         Finish onFinish) override;
};

} // namespace quillary
