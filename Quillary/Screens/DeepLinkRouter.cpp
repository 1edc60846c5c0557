/*
 * Turns the text of a link into a call on the main controller. handleDeepLink parses it, queues it
 * while no controller is loaded, and otherwise has the controller clear its stacks before the host
 * picks the call to make. The queue is one list shared by the functions here;
 * routePendingDeepLinks sends its links back through handleDeepLink, so a link that waited takes
 * the same path as one that arrives later.
 */
#include "Quillary/Screens/DeepLinkRouter.h"

#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLink.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Screens/MainViewController.h"
#include "Quillary/Store/SnippetEntity.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include <QStringList>

namespace quillary {

namespace {

// Built on first use and not locked: the rule that links are handled on the main thread is what
// keeps it consistent.
QStringList &pendingLinks()
{
    static QStringList links;
    return links;
}

// What the window did with a link, for the log; user text is quoted (masked in the system log),
// and the code of a public link, its key, is never written.
void note(const QString &action)
{
    AppLogger::defaultLogger().info(QStringLiteral("Link: ") + action);
}

// Answers true when the link was queued. With a limit of 16, the sixteenth link finds 15 waiting
// and is added; the seventeenth finds 16 and is refused, so the earliest links are the ones kept.
bool waitForMainController(const QString &link)
{
    if (pendingLinks().size() >= maxPendingDeepLinks) {
        AppLogger::defaultLogger().warning(
            QStringLiteral("Passed over a link that came before the window: %1 others wait")
                .arg(maxPendingDeepLinks));
        return false;
    }
    pendingLinks().append(link);
    note(QStringLiteral("waits for the window"));
    return true;
}

} // namespace

QString collectionLink(const QString &name)
{
    return appLink::collection(name);
}

bool handleDeepLink(const QString &text)
{
    const auto link = appLink::parse(text);
    // Checked before anything is queued or popped, so a link of another scheme leaves the window
    // as it was.
    if (!link || link->scheme != QLatin1String(appLink::scheme)) {
        return false;
    }
    MainViewController *root = MainViewController::rootViewController();
    if (!root) {
        return waitForMainController(text);
    }
    // Even a link passed over for its host has brought the idle stacks back to their roots.
    if (!root->prepareForDeepLink() || !link->host) {
        return false;
    }
    const QString &host = *link->host;
    if (host == QLatin1String("snippet")) {
        const auto id = link->firstValue(QStringLiteral("id"));
        if (!id) {
            return false;
        }
        note(QStringLiteral("show snippet ") + AppLogger::quoted(*id));
        root->openSnippet(*id);
        logEvent(AnalyticsEvent::deeplinkSnippet);
        return true;
    }
    if (host == QLatin1String("new-snippet")) {
        // The comparison is exact: a missing value, "1" or "TRUE" gives an empty snippet.
        const bool fromClipboard
            = link->firstValue(QStringLiteral("fromClipboard")) == QStringLiteral("true");
        note(fromClipboard ? QStringLiteral("new snippet from the clipboard")
                           : QStringLiteral("new snippet"));
        root->presentAddSnippet(fromClipboard ? MainViewController::NewSnippetSource::clipboard
                                              : MainViewController::NewSnippetSource::empty,
                                std::nullopt, false);
        logEvent(fromClipboard ? AnalyticsEvent::deeplinkNewSnippetClipboard
                               : AnalyticsEvent::deeplinkNewSnippet);
        return true;
    }
    if (host == QLatin1String("edit-snippet")) {
        const auto id = link->firstValue(QStringLiteral("id"));
        if (!id) {
            return false;
        }
        // Looked up here because the editor takes the snippet itself, not its id; an unknown id
        // leaves the link untaken.
        const auto snippet = root->snippetsRepository().snippet(*id);
        if (!snippet) {
            return false;
        }
        note(QStringLiteral("edit snippet ") + AppLogger::quoted(*id));
        root->editSnippet(*snippet);
        logEvent(AnalyticsEvent::deeplinkEditSnippet);
        return true;
    }
    if (host == QLatin1String("shared-snippet")) {
        const auto id = link->firstValue(QStringLiteral("id"));
        const auto code = link->firstValue(QStringLiteral("code"));
        if (!id || !code) {
            return false;
        }
        // Nothing of the link: its id names the payload and its code is the key.
        note(QStringLiteral("open public snippet"));
        root->openSharedSnippet(*id, *code);
        return true;
    }
    if (host == QLatin1String("collection")) {
        const auto name = link->firstValue(QStringLiteral("id"));
        if (!name) {
            return false;
        }
        note(QStringLiteral("show collection ") + AppLogger::quoted(*name));
        root->openCollection(*name);
        logEvent(AnalyticsEvent::deeplinkCollection);
        return true;
    }
    return false;
}

void routePendingDeepLinks()
{
    // The queue is emptied before the loop: with no controller loaded, handleDeepLink appends the
    // link to the shared list again, which must not be the list being walked.
    const QStringList links = std::exchange(pendingLinks(), {});
    for (const QString &link : links) {
        handleDeepLink(link);
    }
}

void discardPendingDeepLinks()
{
    pendingLinks().clear();
}

int pendingDeepLinkCount()
{
    return int(pendingLinks().size());
}

} // namespace quillary
