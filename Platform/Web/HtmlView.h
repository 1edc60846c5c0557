#pragma once

#include <QTextBrowser>
#include <QUrl>

#include <functional>

namespace platform {

// Shows an HTML page that may come from anyone. Qt's rich text runs no script; this view also
// loads nothing: every resource the page names (images, style sheets, CSS url(), background
// images) is answered from the URL itself when it is a data: URL and refused otherwise, so no
// request leaves the process and no file is opened, whatever the scheme (http, https, file, qrc)
// or a relative name. An image that is not inline shows its alt text instead.
//
// Links never navigate the view. A click on an http, https or mailto link hands the URL to the
// link opener (the system browser or mail program by default); a link to "#name" scrolls to that
// anchor of the page; every other link does nothing.
class HtmlView : public QTextBrowser
{
    Q_OBJECT
public:
    using LinkOpener = std::function<void(const QUrl &)>;

    explicit HtmlView(QWidget *parent = nullptr);

    // Replaces the page. Use this rather than setHtml(), which would keep images by URL as
    // broken-image icons instead of their alt text.
    void showHtml(const QString &html);

    // The seam in front of QDesktopServices::openUrl, for tests.
    void setLinkOpener(LinkOpener opener);
    static bool opensExternally(const QUrl &url);

    QVariant loadResource(int type, const QUrl &name) override;

signals:
    // A resource the page asked for and did not get.
    void resourceRefused(const QUrl &url);

protected:
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override;

private:
    void followLink(const QUrl &url);
    void replaceRemoteImagesWithAltText();

    LinkOpener m_linkOpener;
};

} // namespace platform
