#pragma once

#include <QString>

namespace quillary {

// Brings the screen a "quillary://" link names forward, as the link was received (scheme and host
// compare exactly, as written). Answers whether the link was taken: a malformed link, another
// scheme, an unknown host, a missing value or snippet, or a window busy presenting everything
// (see MainViewController::prepareForDeepLink) is passed over, silently. A link that comes before
// the main controller has loaded waits for it (at most maxPendingDeepLinks, in order) and counts
// as taken. Main thread.
bool handleDeepLink(const QString &link);

// The link that opens the collection of that name.
QString collectionLink(const QString &name);

inline constexpr int maxPendingDeepLinks = 16;

// Routes the links that waited, in the order they came; the main controller calls it once loaded.
void routePendingDeepLinks();
// Drops the links that wait; for tests.
void discardPendingDeepLinks();
int pendingDeepLinkCount();

} // namespace quillary
