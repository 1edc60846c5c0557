#pragma once

#include "Platform/Instance/SingleInstance.h"

#include <QString>

#include <functional>

namespace quillary {

// Whether text is one of the app's links: a valid URL of the scheme "quillary".
bool isAppLink(const QString &text);

// The one main-thread place where the app's links arrive: the launch link, on the turn after the
// window appeared, and every link a later start hands over. The deep-link router installs itself
// here; until then a link is logged as not routed and counts as not taken.
class LinkSink
{
public:
    // Answers whether the link was taken (a link the router queues counts as taken).
    // The link as it was received: its scheme and host are compared as written.
    using Router = std::function<bool(const QString &link)>;

    static void setRouter(Router router);
    static bool open(const QString &link);
};

// What the running app answers a later start: "activate" brings the window forward, an app link
// brings it forward and goes to the sink; anything else is refused and changes nothing.
platform::SingleInstance::Answer answerInstanceMessage(const QString &message,
                                                       const std::function<void()> &raiseWindow);

// What became of a link another process handed to the app (the automation actions that open
// the app): the running app took it, declined it or refused the message; or no app ran and one
// was started on the link (its pid logged at debug level), or could not be started.
enum class LinkHandOver { taken, notTaken, refused, started, notStarted };
LinkHandOver handLinkToApp(const QString &link);

} // namespace quillary
