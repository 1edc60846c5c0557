#pragma once

#include <QUrl>

namespace quillary {

// A web page shown outside the app: the desktop has no in-app browser, so the page goes to the
// system browser. Only http and https pages are handed on.
class SafariView
{
public:
    explicit SafariView(QUrl url);

    const QUrl &url() const { return m_url; }
    // Hands exactly the URL it was made with to the browser; false for another scheme or when
    // the browser could not be started.
    bool present() const;

private:
    QUrl m_url;
};

} // namespace quillary
