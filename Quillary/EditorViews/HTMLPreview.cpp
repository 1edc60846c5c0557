#include "Quillary/EditorViews/HTMLPreview.h"

#include <QPalette>
#include <QTextDocument>

namespace quillary {

namespace {

const QString headTag = QStringLiteral("<head>");

// The head without its closing tag ends with the meta element's "'>".
constexpr qsizetype openViewportHeadLength = 135;

} // namespace

HTMLPreview::HTMLPreview(QWidget *parent)
    : platform::HtmlView(parent)
{
    setObjectName(QStringLiteral("htmlPreview"));
    setFrameShape(QFrame::NoFrame);
    // Like a browser: a page is drawn on white with black text in either appearance, since
    // its author chose its colours for that.
    QPalette page = palette();
    page.setColor(QPalette::Base, Qt::white);
    page.setColor(QPalette::Text, Qt::black);
    page.setColor(QPalette::Link, QColor(0, 0, 238));
    page.setColor(QPalette::LinkVisited, QColor(85, 26, 139));
    setPalette(page);
    document()->setDocumentMargin(8);
}

const QString &HTMLPreview::viewportHead()
{
    static const QString head = QStringLiteral(
        "<head><meta name='viewport' content='width=device-width, initial-scale=0.98, "
        "maximum-scale=0.98, minimum-scale=0.98, user-scalable=no'></head>");
    return head;
}

QString HTMLPreview::pageHtml(const QString &htmlContent)
{
    if (htmlContent.contains(headTag)) {
        QString page = htmlContent;
        return page.replace(headTag, viewportHead().left(openViewportHeadLength));
    }
    return viewportHead() + htmlContent;
}

void HTMLPreview::setHtmlContent(const QString &htmlContent)
{
    m_htmlContent = htmlContent;
    QString page = pageHtml(htmlContent);
    // Qt's importer takes an element it does not know (<section>, <article>, ...) that follows
    // the viewport's <meta> for part of the head and drops it with all it holds: a fragment
    // without a head of its own has its body opened right after ours.
    if (!htmlContent.contains(headTag)
        && !htmlContent.contains(QLatin1String("<body"), Qt::CaseInsensitive)) {
        page.insert(viewportHead().size(), QStringLiteral("<body>"));
    }
    showHtml(page);
}

} // namespace quillary
