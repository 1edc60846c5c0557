#pragma once

#include "Platform/Web/HtmlView.h"

#include <QString>

namespace quillary {

// Shows a snippet whose format is HTML. The snippet's HTML may come from others (collaboration,
// public links), so it is shown in an HtmlView: no script runs and nothing is loaded; an image by
// URL shows its alt text.
class HTMLPreview : public platform::HtmlView
{
    Q_OBJECT
public:
    explicit HTMLPreview(QWidget *parent = nullptr);

    // Loads the page again each time, also when the content did not change. There is no base
    // URL, so relative names do not resolve.
    void setHtmlContent(const QString &htmlContent);
    const QString &htmlContent() const { return m_htmlContent; }

    // The page as loaded: each "<head>" (exactly so written) followed by the viewport element,
    // or, without one, the whole viewport head in front of the content (and, for the text view,
    // a body opened after it when the content has none).
    static QString pageHtml(const QString &htmlContent);
    static const QString &viewportHead();

private:
    QString m_htmlContent;
};

} // namespace quillary
