/*
 * Keeps a URL and passes it to platform::openInBrowser(), returning that call's result.
 */
#include "Quillary/Settings/SafariView.h"

#include "Platform/Web/Browser.h"

namespace quillary {

SafariView::SafariView(QUrl url)
    : m_url(std::move(url))
{ }

bool SafariView::present() const
{
    return platform::openInBrowser(m_url);
}

} // namespace quillary
