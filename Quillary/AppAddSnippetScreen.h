#pragma once

#include "Quillary/Screens/SnippetActions.h"

namespace quillary {

// The add/edit screen as the app shows it: on the app's store, settings, sharing service, alert
// service and clipboard, sending its analytics events.
AddSnippetViewController::Services appAddSnippetServices();
AddSnippetViewController *makeAppAddSnippetScreen();
// The snippet actions over the app's services, opening the app's add/edit screen.
SnippetActionsServices appSnippetActionsServices();

} // namespace quillary
