#pragma once

#include "Quillary/Placeholders/PlaceholderProtocol.h"
#include "Quillary/Placeholders/PlaceholderRecords.h"

#include <functional>
#include <vector>

namespace platform {
class NavigationController;
}

namespace quillary {

class PlaceholdersFillFormView;
class PlaceholdersResolverProtocol;

// Makes the fill form of the occurrences (its model refreshed once) and pushes it on the
// navigation controller. Each multiselect request of the form pushes its list on the stack that
// holds the form, titled with the request's title; saving the list pops it, then answers the
// request. `onFinish` gets the form and its values when the user confirms; closing the form is
// the caller's. A form left with the back button calls nothing. The resolver must outlive the
// form.
using FillFormFinish
    = std::function<void(PlaceholdersFillFormView &form, const PlaceholderValues &)>;
PlaceholdersFillFormView *pushPlaceholdersFillForm(platform::NavigationController &navigation,
                                                   std::vector<PlaceholderData> placeholders,
                                                   const QString &templateText,
                                                   const PlaceholdersResolverProtocol &resolver,
                                                   FillFormFinish onFinish);

// The same for the occurrences as the resolver decoded them, each input at its field's starting
// value.
PlaceholdersFillFormView *pushPlaceholdersFillForm(platform::NavigationController &navigation,
                                                   const DecodedPlaceholderInputsList &inputs,
                                                   const QString &templateText,
                                                   const PlaceholdersResolverProtocol &resolver,
                                                   FillFormFinish onFinish);

} // namespace quillary
