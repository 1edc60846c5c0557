#include "Quillary/EditorViews/MarkdownPreview.h"

#include "Platform/Markdown/MarkdownRenderer.h"
#include "Platform/UI/Colors.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cmath>

namespace quillary {

namespace {

// Our measures are those of a 16-pixel text scaled to the preview's text size.
int scaled(double pixelsAt16, int textSize)
{
    return std::max(1, static_cast<int>(std::lround(pixelsAt16 * textSize / 16.0)));
}

int em(double factor, int textSize)
{
    return std::max(1, static_cast<int>(std::lround(factor * textSize)));
}

QString css(const QColor &color)
{
    return platform::Colors::css(color);
}

QColor quoteTextColor(platform::ColorScheme scheme)
{
    return scheme == platform::ColorScheme::Dark
        ? QColor(0x92, 0x94, 0xA0)
        : platform::Colors::named(platform::Colors::SecondaryLabel, scheme);
}

QColor codeBackground(platform::ColorScheme scheme)
{
    return platform::Colors::named(platform::Colors::SecondarySystemBackground, scheme);
}

// The last block of a quote gives no space below it, so the quote's bar ends with its text: each
// block that closes right before a quote closes is marked "last" at its opening tag.
QString withLastBlocksOfQuotesMarked(QString html)
{
    static const QString quoteEnd = QStringLiteral("\n</blockquote>");
    static const QStringList blocks
        = {QStringLiteral("p"), QStringLiteral("ul"), QStringLiteral("ol"), QStringLiteral("pre"),
           QStringLiteral("blockquote")};
    qsizetype at = html.indexOf(quoteEnd);
    while (at >= 0) {
        for (const QString &tag : blocks) {
            const QString close = QStringLiteral("</%1>").arg(tag);
            if (QStringView(html).left(at).endsWith(close)) {
                // The matching opening tag, counting nested ones of the same name.
                const QString open = QStringLiteral("<%1").arg(tag);
                int depth = 0;
                qsizetype pos = at - close.size();
                while (pos > 0) {
                    const qsizetype openAt = html.lastIndexOf(open, pos - 1);
                    const qsizetype closeAt = html.lastIndexOf(close, pos - 1);
                    if (openAt < 0) {
                        break;
                    }
                    if (closeAt > openAt) {
                        ++depth;
                        pos = closeAt;
                        continue;
                    }
                    const QChar next = openAt + open.size() < html.size()
                        ? html.at(openAt + open.size())
                        : QChar();
                    if (next != QLatin1Char('>') && next != QLatin1Char(' ')) {
                        pos = openAt;
                        continue;
                    }
                    if (depth > 0) {
                        --depth;
                        pos = openAt;
                        continue;
                    }
                    static const QString marker = QStringLiteral(" class=\"last\"");
                    html.insert(openAt + open.size(), marker);
                    at += marker.size();
                    break;
                }
                break;
            }
        }
        at = html.indexOf(quoteEnd, at + quoteEnd.size());
    }
    return html;
}

// Qt's rich text always puts an empty paragraph after a table, a line high. It takes no height
// here: when a nested quote or code block ends a quote it would stretch the outer quote's bar
// below the text. Elsewhere the block after it gets the usual gap above it, as a table gets
// above itself.
void tightenAfterTables(QTextDocument *document, int gap)
{
    QTextCursor editor(document);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (!block.text().isEmpty() || !block.previous().isValid()) {
            continue;
        }
        QTextTable *before = QTextCursor(block.previous()).currentTable();
        if (before == nullptr || block.position() <= before->lastPosition()) {
            continue;
        }
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(0, QTextBlockFormat::FixedHeight);
        format.setTopMargin(0);
        format.setBottomMargin(0);
        editor.setPosition(block.position());
        editor.setBlockFormat(format);
        QTextCharFormat tiny;
        tiny.setProperty(QTextFormat::FontPixelSize, 1);
        editor.setBlockCharFormat(tiny);

        const QTextBlock next = block.next();
        if (!next.isValid()
            || QTextCursor(next).currentTable() != QTextCursor(block).currentTable()) {
            continue;
        }
        QTextBlockFormat nextFormat = next.blockFormat();
        if (nextFormat.topMargin() < gap) {
            nextFormat.setTopMargin(gap);
            editor.setPosition(next.position());
            editor.setBlockFormat(nextFormat);
        }
    }
}

} // namespace

MarkdownPreview::MarkdownPreview(QWidget *parent)
    : platform::HtmlView(parent)
{
    setObjectName(QStringLiteral("markdown"));
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(10);
    connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, this, [this] {
        // Keeps the reader's place: only text and wrap changes go back to the top.
        const int x = horizontalScrollBar()->value();
        const int y = verticalScrollBar()->value();
        render();
        horizontalScrollBar()->setValue(x);
        verticalScrollBar()->setValue(y);
    });
    render();
}

void MarkdownPreview::setContent(const QString &markdownText, int fontSize, bool wordWrap)
{
    const bool backToTop = markdownText != m_markdownText || wordWrap != m_wordWrap;
    m_markdownText = markdownText;
    m_fontSize = fontSize;
    m_wordWrap = wordWrap;
    render();
    if (backToTop) {
        scrollToTopLeft();
    }
}

int MarkdownPreview::quoteBarWidth(int fontSize)
{
    return std::max(2, em(0.2, textPixelSize(fontSize)));
}

QColor MarkdownPreview::quoteBarColor(platform::ColorScheme scheme)
{
    return scheme == platform::ColorScheme::Dark
        ? QColor(0x42, 0x44, 0x4E)
        : platform::Colors::named(platform::Colors::SecondaryLabel, scheme);
}

int MarkdownPreview::textPixelSize(int fontSize)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return std::max(1, qRound(textPointSize(fontSize) * dpi / 72.0));
}

QString MarkdownPreview::displayHtml(const QString &markdownHtml, int fontSize)
{
    QString html = markdownHtml;
    // Qt's rich text has no form controls, but draws checkbox markers for list items so marked.
    static const QRegularExpression task(
        QStringLiteral("<li><input type=\"checkbox\"( checked=\"\")? disabled=\"\" /> ?"));
    QString out;
    qsizetype last = 0;
    for (const QRegularExpressionMatch &match : task.globalMatch(html)) {
        out += QStringView(html).mid(last, match.capturedStart() - last);
        out += match.capturedLength(1) > 0 ? QStringLiteral("<li class=\"checked\">")
                                           : QStringLiteral("<li class=\"unchecked\">");
        last = match.capturedEnd();
    }
    out += QStringView(html).mid(last);
    html = withLastBlocksOfQuotesMarked(out);

    const int size = textPixelSize(fontSize);
    // A block's padding and background need a table cell in Qt's rich text. The code's last line
    // break would show as an empty line there.
    html.replace(QStringLiteral("\n</code></pre>"), QStringLiteral("</code></pre>"));
    for (const QString &last : {QString(), QStringLiteral(" class=\"last\"")}) {
        html.replace(QStringLiteral("<pre%1><code").arg(last),
                     QStringLiteral("<table class=\"code%1\" width=\"100%\" cellspacing=\"0\" "
                                    "cellpadding=\"%2\"><tr><td class=\"code\"><pre><code")
                         .arg(last.isEmpty() ? QString() : QStringLiteral(" last"))
                         .arg(scaled(16, size)));
    }
    html.replace(QStringLiteral("</code></pre>"),
                 QStringLiteral("</code></pre></td></tr></table>"));
    // Nor has it a border on one side: the quote's bar is a cell of its own.
    for (const QString &last : {QString(), QStringLiteral(" class=\"last\"")}) {
        html.replace(
            QStringLiteral("<blockquote%1>\n").arg(last),
            QStringLiteral("<table class=\"quote%1\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                           "<td class=\"quote-bar\" width=\"%2\"></td>"
                           "<td class=\"quote-body\">\n")
                .arg(last.isEmpty() ? QString() : QStringLiteral(" last"))
                .arg(quoteBarWidth(fontSize)));
    }
    html.replace(QStringLiteral("</blockquote>"), QStringLiteral("</td></tr></table>"));
    return html;
}

QString MarkdownPreview::styleSheet(int fontSize, platform::ColorScheme scheme)
{
    using platform::Colors;
    const int size = textPixelSize(fontSize);
    const QString mono = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    const QString secondary = css(Colors::named(Colors::SecondaryLabel, scheme));
    const QString separator = css(Colors::named(Colors::Separator, scheme));
    const QString code = css(codeBackground(scheme));
    const int gap = scaled(16, size);
    QString sheet;
    sheet += QStringLiteral("p, ul, ol, dl { margin-top: 0px; margin-bottom: %1px; }\n").arg(gap);
    sheet += QStringLiteral("li { margin-top: %1px; }\n").arg(scaled(4, size));
    const double headings[] = {2.0, 1.5, 1.25, 1.0, 0.875, 0.85};
    for (int level = 1; level <= 6; ++level) {
        sheet += QStringLiteral("h%1 { font-size: %2px; font-weight: 600; margin-top: %3px; "
                                "margin-bottom: %4px; %5}\n")
                     .arg(level)
                     .arg(em(headings[level - 1], size))
                     .arg(scaled(24, size))
                     .arg(gap)
                     .arg(level == 6 ? QStringLiteral("color: %1; ").arg(secondary) : QString());
    }
    sheet += QStringLiteral("b, strong, th { font-weight: 600; }\n");
    sheet += QStringLiteral("code, pre, tt, kbd, samp { font-family: '%1'; font-size: %2px; }\n")
                 .arg(mono)
                 .arg(em(0.85, size));
    sheet += QStringLiteral("code { background-color: %1; }\n").arg(code);
    sheet += QStringLiteral("pre { margin: 0px; white-space: pre; }\n");
    sheet += QStringLiteral("td.code { background-color: %1; }\n").arg(code);
    sheet += QStringLiteral("td.code code { background-color: transparent; }\n");
    // Qt's rich text leaves out the space below a paragraph that a table follows, and puts a
    // paragraph of its own after every table: the space goes above tables instead.
    sheet += QStringLiteral("table { margin-top: %1px; margin-bottom: 0px; }\n").arg(gap);
    sheet += QStringLiteral("td.quote-body { color: %1; }\n").arg(css(quoteTextColor(scheme)));
    sheet += QStringLiteral("th, td { padding: %1px %2px; }\n")
                 .arg(scaled(6, size))
                 .arg(scaled(13, size));
    sheet += QStringLiteral("table { border-collapse: collapse; }\n");
    sheet += QStringLiteral("th, td { border: 1px solid %1; }\n").arg(separator);
    sheet += QStringLiteral("td.code, td.quote-bar, td.quote-body { border: none; }\n");
    sheet += QStringLiteral("td.quote-bar { padding: 0px; }\n");
    sheet += QStringLiteral("td.quote-body { padding: 0px %1px 0px %1px; }\n").arg(size);
    // After the other rules, so that it wins over them.
    sheet += QStringLiteral("p.last, ul.last, ol.last, table.last { margin-bottom: 0px; }\n");
    sheet += QStringLiteral("a { color: %1; text-decoration: none; }\n")
                 .arg(css(Colors::named(Colors::Tint, scheme)));
    sheet += QStringLiteral("del, s { text-decoration: line-through; }\n");
    return sheet;
}

void MarkdownPreview::render()
{
    const platform::ColorScheme scheme = platform::Appearance::shared().scheme();
    QFont font = this->font();
    font.setPointSizeF(textPointSize(m_fontSize));
    document()->setDefaultFont(font);
    QString sheet = styleSheet(m_fontSize, scheme);
    if (m_wordWrap) {
        // Only vertical scrolling is left, so code wraps too.
        sheet += QStringLiteral("pre { white-space: pre-wrap; }\n");
    }
    document()->setDefaultStyleSheet(sheet);
    setLineWrapMode(m_wordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(m_wordWrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    const bool undo = document()->isUndoRedoEnabled();
    document()->setUndoRedoEnabled(false);
    showHtml(displayHtml(platform::MarkdownRenderer::html(m_markdownText), m_fontSize));
    tightenAfterTables(document(), scaled(16, textPixelSize(m_fontSize)));
    document()->setUndoRedoEnabled(undo);
    findQuoteBars();
}

void MarkdownPreview::findQuoteBars()
{
    // The quotes' tables as displayHtml writes them: one row, an empty bar cell of the bar's
    // width, no spacing or padding.
    m_quoteBars.clear();
    const int width = quoteBarWidth(m_fontSize);
    std::vector<QTextFrame *> frames = {document()->rootFrame()};
    while (!frames.empty()) {
        QTextFrame *frame = frames.back();
        frames.pop_back();
        for (QTextFrame *child : frame->childFrames()) {
            frames.push_back(child);
        }
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table || table->rows() != 1 || table->columns() != 2) {
            continue;
        }
        const QTextTableFormat format = table->format();
        const QList<QTextLength> widths = format.columnWidthConstraints();
        const QTextTableCell bar = table->cellAt(0, 0);
        if (format.cellSpacing() != 0 || format.cellPadding() != 0 || widths.size() != 2
            || widths.first() != QTextLength(QTextLength::FixedLength, width)
            || bar.firstCursorPosition().block() != bar.lastCursorPosition().block()
            || !bar.firstCursorPosition().block().text().isEmpty()) {
            continue;
        }
        m_quoteBars.push_back(table);
    }
}

QRectF MarkdownPreview::quoteBarRect(const QTextTable *table) const
{
    // As tall as the quote's text: from its first block's top to its last block's bottom.
    const QAbstractTextDocumentLayout *layout = document()->documentLayout();
    const QTextTableCell bar = table->cellAt(0, 0);
    const QTextTableCell body = table->cellAt(0, 1);
    const QRectF barBlock = layout->blockBoundingRect(bar.firstCursorPosition().block());
    QRectF top = layout->blockBoundingRect(body.firstCursorPosition().block());
    const QRectF bottom = layout->blockBoundingRect(body.lastCursorPosition().block());
    return QRectF(barBlock.left(), top.top(), quoteBarWidth(m_fontSize),
                  std::max(0.0, bottom.bottom() - top.top()));
}

void MarkdownPreview::paintEvent(QPaintEvent *event)
{
    platform::HtmlView::paintEvent(event);
    if (m_quoteBars.empty()) {
        return;
    }
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    painter.setPen(Qt::NoPen);
    painter.setBrush(quoteBarColor(platform::Appearance::shared().scheme()));
    for (const QTextTable *table : m_quoteBars) {
        const QRectF bar = quoteBarRect(table);
        // Corner radius 6, as far as the bar's width allows.
        const qreal radius = std::min(6.0, bar.width() / 2);
        painter.drawRoundedRect(bar, radius, radius);
    }
}

void MarkdownPreview::showEvent(QShowEvent *event)
{
    platform::HtmlView::showEvent(event);
    scrollToTopLeft();
}

void MarkdownPreview::scrollToTopLeft()
{
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

} // namespace quillary
