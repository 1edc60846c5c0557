/*
 * Shows HTML in a text browser whose resource loads and link clicks are both intercepted.
 * showHtml() lets Qt build the document and then edits it, turning images that are not data: URLs
 * into text. When Qt asks for a resource, loadResource() decodes it from the URL or emits
 * resourceRefused and answers with an empty value. Clicks arrive through anchorClicked in
 * followLink(), which picks between the link opener, a scroll and nothing.
 */
#include "Platform/Web/HtmlView.h"

#include "Platform/Web/DataUrl.h"

#include <QDesktopServices>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <vector>

namespace platform {

namespace {

// What a refused resource is answered with. It must be a valid value: QTextDocument reads the
// file itself when the view answers with an invalid one.
QVariant refused(int type)
{
    // An empty QImage, QString or QByteArray still gives the QVariant a type, so isValid() is true
    // although there is no content.
    if (type == QTextDocument::ImageResource) {
        return QImage();
    }
    if (type == QTextDocument::StyleSheetResource || type == QTextDocument::HtmlResource) {
        return QString();
    }
    return QByteArray();
}

bool isDataUrl(const QString &name)
{
    return name.trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

} // namespace

HtmlView::HtmlView(QWidget *parent)
    : QTextBrowser(parent)
    , m_linkOpener([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    // With link opening off, a click only emits anchorClicked, so followLink() alone decides what
    // happens; otherwise the browser would also try to navigate.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setSearchPaths({});
    connect(this, &QTextBrowser::anchorClicked, this, &HtmlView::followLink);
}

void HtmlView::showHtml(const QString &html)
{
    // The order matters: the replacement walks the document that setHtml() has just built.
    setHtml(html);
    replaceRemoteImagesWithAltText();
}

void HtmlView::setLinkOpener(LinkOpener opener)
{
    m_linkOpener = std::move(opener);
}

bool HtmlView::opensExternally(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto")) {
        return !url.path().isEmpty();
    }
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

QVariant HtmlView::loadResource(int type, const QUrl &name)
{
    const std::optional<DataUrl> data = DataUrl::decode(name);
    if (!data) {
        emit resourceRefused(name);
        return refused(type);
    }
    if (type == QTextDocument::ImageResource) {
        // Bytes that are no readable image leave this null, which is still a valid answer.
        QImage image;
        image.loadFromData(data->payload);
        return image;
    }
    if (type == QTextDocument::StyleSheetResource || type == QTextDocument::HtmlResource) {
        return QString::fromUtf8(data->payload);
    }
    return data->payload;
}

void HtmlView::doSetSource(const QUrl &name, QTextDocument::ResourceType)
{
    // Nothing is ever loaded as a page; an anchor of the page shown is only a scroll position.
    if (name.scheme().isEmpty() && name.path().isEmpty() && name.hasFragment()) {
        scrollToAnchor(name.fragment());
    }
}

void HtmlView::followLink(const QUrl &url)
{
    if (opensExternally(url)) {
        if (m_linkOpener) {
            m_linkOpener(url);
        }
        // An external link ends here even when the opener is empty; it is then dropped.
        return;
    }
    if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment()) {
        scrollToAnchor(url.fragment());
    }
}

void HtmlView::replaceRemoteImagesWithAltText()
{
    struct Remote
    {
        int position;
        int length;
        QString alt;
        QTextCharFormat format;
    };
    std::vector<Remote> remotes;
    QTextDocument *doc = document();
    // This pass only collects. Replacing text while iterating would change the very fragments the
    // iterator stands on.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat() || isDataUrl(format.toImageFormat().name())) {
                continue;
            }
            // Starting from the image's own format keeps whatever is not cleared below, such as
            // the link around an image, so its alt text stays clickable.
            QTextCharFormat textFormat = format;
            textFormat.setObjectType(QTextFormat::NoObject);
            textFormat.clearProperty(QTextFormat::ImageName);
            textFormat.clearProperty(QTextFormat::ImageWidth);
            textFormat.clearProperty(QTextFormat::ImageHeight);
            textFormat.clearProperty(QTextFormat::ImageAltText);
            textFormat.clearProperty(QTextFormat::ImageTitle);
            // Adjacent images with the same attributes share one fragment: one alt text each.
            const QString alt = format.property(QTextFormat::ImageAltText).toString();
            remotes.push_back({fragment.position(), fragment.length(),
                               alt.repeated(fragment.length()), textFormat});
        }
    }
    if (remotes.empty()) {
        return;
    }
    // From the end, so the positions still to be handled stay valid. Not an edit to undo.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    // For images at 5 and 9 with the alt text "Logo", replacing 9 first leaves 5 correct; the
    // other way round, the second image would have moved to 12.
    for (auto it = remotes.rbegin(); it != remotes.rend(); ++it) {
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        // The text replaces the selected image characters. Without alt text the insertion is empty
        // and the image just disappears.
        cursor.insertText(it->alt, it->format);
    }
    doc->setUndoRedoEnabled(undo);
}

} // namespace platform
