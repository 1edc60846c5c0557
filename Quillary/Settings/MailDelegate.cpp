#include "Quillary/Settings/MailDelegate.h"

#include "Quillary/Foundation/KeyWindow.h"
#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/UI/Dialogs.h"

namespace quillary {

void MailDelegate::showFailedSendAlert(platform::ViewController *presenter,
                                       const QString &errorDescription)
{
    platform::ViewController *target = presenter ? presenter : keyWindowRootController();
    if (!target) {
        return;
    }
    // Nothing waits for the answer; the alert goes away with its one button.
    platform::Dialogs::alert(
        target, LocalizedStrings::common::error(),
        LocalizedStrings::about::failedToSendEmail(errorDescription),
        {{LocalizedStrings::common::ok(), platform::AlertController::ActionStyle::Cancel}});
}

} // namespace quillary
