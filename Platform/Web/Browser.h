#pragma once

#include <QUrl>

#include <functional>

namespace platform {

// Hands a web page to the system browser. Only http and https pages go out; anything else is
// refused (false) without being opened.
bool openInBrowser(const QUrl &url);

// The seam in front of the system browser, for tests and screenshots; an empty opener puts the
// system browser back. The opener is called only for pages openInBrowser accepts.
using BrowserOpener = std::function<bool(const QUrl &)>;
void setBrowserOpener(BrowserOpener opener);

} // namespace platform
