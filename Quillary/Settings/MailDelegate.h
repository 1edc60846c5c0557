#pragma once

#include <QString>

namespace platform {
class ViewController;
}

namespace quillary {

// What the app shows when a mail could not be sent. The desktop's mail programs report nothing
// back (no cancelled, saved or sent), so only the failure is left: an error alert with the
// reason, when there is one, and a single OK.
class MailDelegate
{
public:
    // The alert on the presenter, or the key window's root without one; nothing without either.
    static void showFailedSendAlert(platform::ViewController *presenter,
                                    const QString &errorDescription = QString());
};

} // namespace quillary
