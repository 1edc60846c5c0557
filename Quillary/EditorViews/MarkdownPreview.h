#pragma once

#include "Platform/UI/Appearance.h"
#include "Platform/Web/HtmlView.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

class QTextTable;

namespace quillary {

// A snippet's template rendered as extended Markdown (tables, strikethrough, autolinks, task
// lists), in our own style. Raw HTML in the template is shown as Qt's rich text shows it; like
// every HtmlView it runs no script and loads nothing, and an image by URL shows its alt text.
//
// The details screen gives it the text and the two preview settings; every new text or wrap mode
// starts at the top-left corner, and so does each showing.
class MarkdownPreview : public platform::HtmlView
{
    Q_OBJECT
public:
    explicit MarkdownPreview(QWidget *parent = nullptr);

    // fontSize is the preview setting: body text is one point larger. wordWrap on: lines wrap at
    // the view's width and only vertical scrolling is left; off: lines keep their length and the
    // content scrolls both ways.
    void setContent(const QString &markdownText, int fontSize, bool wordWrap);

    const QString &markdownText() const { return m_markdownText; }
    int fontSize() const { return m_fontSize; }
    bool wordWrap() const { return m_wordWrap; }

    // The Markdown's HTML adapted to what Qt's rich text can draw: task items as checkbox list
    // markers, code blocks and quotes in one-row tables (padding, background and the quote's bar).
    static QString displayHtml(const QString &markdownHtml, int fontSize);
    static QString styleSheet(int fontSize, platform::ColorScheme scheme);
    // Body text is one point larger than the setting, sized in points like the code view's text;
    // the style's other measures are in pixels of that size on this screen.
    static qreal textPointSize(int fontSize) { return fontSize + 1; }
    static int textPixelSize(int fontSize);

    // The quote's bar: 0.2 em wide, rounded, dark grey in the dark appearance and the secondary
    // label colour in the light one.
    static int quoteBarWidth(int fontSize);
    static QColor quoteBarColor(platform::ColorScheme scheme);
    QRectF quoteBarRect(const QTextTable *table) const;
    const std::vector<QTextTable *> &quoteBars() const { return m_quoteBars; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void findQuoteBars();
    void scrollToTopLeft();

    QString m_markdownText;
    int m_fontSize = 13;
    bool m_wordWrap = true;
    // Valid until the next render, which replaces the document's content.
    std::vector<QTextTable *> m_quoteBars;
};

} // namespace quillary
