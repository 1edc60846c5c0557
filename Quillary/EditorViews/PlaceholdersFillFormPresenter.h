#pragma once

#include "Quillary/Placeholders/FillFormPresenterProtocol.h"

namespace quillary {

class PlaceholdersResolverProtocol;

// Shows the fill form over the presenting screen: pushed on its navigation stack, or presented
// in a navigation stack of its own when it has none. Confirming closes the form (popped, or
// dismissed and then handed on once the dismissal has finished) and hands the values on once;
// a presenter gone by then leaves the form as it is and the values are handed on all the same.
// The presenter keeps nothing of a form: one that is abandoned goes away with its screen.
// A presenting screen that is itself a FillFormPresenterProtocol shows the form its own way.
class PlaceholdersFillFormPresenter final : public FillFormPresenterProtocol
{
public:
    // The resolver builds the form's condition values and must outlive every form.
    explicit PlaceholdersFillFormPresenter(const PlaceholdersResolverProtocol &resolver);

    void presentFillForm(platform::ViewController *presenter,
                         const DecodedPlaceholderInputsList &inputs, const QString &templateText,
                         Finish onFinish) override;

private:
    const PlaceholdersResolverProtocol &m_resolver;
};

} // namespace quillary
