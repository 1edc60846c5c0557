/*
 * Checks that a URL is a valid http or https one, then gives it to the function kept in one
 * process-wide slot, or to QDesktopServices when that slot is empty.
 */
#include "Platform/Web/Browser.h"

#include <QDesktopServices>

namespace platform {

namespace {

BrowserOpener &opener()
{
    static BrowserOpener current;
    return current;
}

} // namespace

bool openInBrowser(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return false;
    }
    if (const BrowserOpener &custom = opener()) {
        return custom(url);
    }
    return QDesktopServices::openUrl(url);
}

void setBrowserOpener(BrowserOpener replacement)
{
    opener() = std::move(replacement);
}

} // namespace platform
