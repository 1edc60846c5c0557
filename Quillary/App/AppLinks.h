#pragma once

#include "Platform/Instance/SingleInstance.h"

#include <QString>
#include <QUrl>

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
    using Router = std::function<bool(const QUrl &link)>;

    static void setRouter(Router router);
    static bool open(const QUrl &link);
};

// What the running app answers a later start: "activate" brings the window forward, an app link
// brings it forward and goes to the sink; anything else is refused and changes nothing.
platform::SingleInstance::Answer answerInstanceMessage(const QString &message,
                                                       const std::function<void()> &raiseWindow);

} // namespace quillary
