#include "Quillary/EditorViews/PlaceholdersLayoutManager.h"

#include "Quillary/EditorViews/PlaceholderAwareHighlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace quillary {

namespace {

struct TokenRun
{
    int start = 0;
    int end = 0;
};

// The marked ranges of the block, neighbours joined: a token coloured in several pieces is one
// run, as one underline would be.
std::vector<TokenRun> tokenRuns(const QTextLayout &layout)
{
    std::vector<TokenRun> runs;
    QList<QTextLayout::FormatRange> formats = layout.formats();
    std::sort(formats.begin(), formats.end(),
              [](const auto &a, const auto &b) { return a.start < b.start; });
    for (const QTextLayout::FormatRange &range : std::as_const(formats)) {
        if (range.length <= 0
            || !range.format.boolProperty(PlaceholderAwareHighlighter::tokenMarkProperty)) {
            continue;
        }
        if (!runs.empty() && runs.back().end == range.start) {
            runs.back().end = range.start + range.length;
        } else {
            runs.push_back({range.start, range.start + range.length});
        }
    }
    return runs;
}

} // namespace

std::vector<PillPiece> PlaceholdersLayoutManager::pills(const QTextBlock &block)
{
    std::vector<PillPiece> pieces;
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0) {
        return pieces;
    }
    const std::vector<TokenRun> runs = tokenRuns(*layout);
    if (runs.empty()) {
        return pieces;
    }
    const QString text = block.text();
    const QPointF origin = layout->position();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        // The line fragment as the pill rule sees it: the line and the spacing after it.
        const QRectF lineRect(line.x(), line.y(), line.naturalTextWidth(),
                              line.height() + lineSpacing);
        for (const TokenRun &run : runs) {
            const int start = std::max(run.start, lineStart);
            const int end = std::min(run.end, lineEnd);
            if (start >= end || start >= text.size()) {
                continue;
            }
            const qreal startX = line.cursorToX(start) - line.x();
            // The used width counts the end inset the rule takes off again, so a token at the
            // line's end is covered to its last letter.
            const qreal endX = pillGeometry::endX(end < lineEnd, line.cursorToX(end) - line.x(),
                                                  line.naturalTextWidth() + pillGeometry::endInset);
            const std::vector<PillPiece> parts
                = pillGeometry::pieces(lineRect, origin, startX, endX, text.at(start),
                                       text.at(std::min<int>(end, text.size()) - 1));
            pieces.insert(pieces.end(), parts.begin(), parts.end());
        }
    }
    return pieces;
}

void PlaceholdersLayoutManager::paint(QPainter &painter, const QTextDocument &document,
                                      const QRectF &clip, const QColor &color) const
{
    if (!m_enabled) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const QAbstractTextDocumentLayout *layout = document.documentLayout();
    // Long documents: start at the first block the clip shows, found by halving (blocks are laid
    // out top to bottom). The layout's hit test would walk every block on each paint.
    int low = 0;
    int high = document.blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const QTextBlock block = document.findBlockByNumber(middle);
        // Blocks not laid out yet lie below everything shown.
        const bool laidOut = block.layout() && block.layout()->lineCount() > 0;
        if (laidOut && layout->blockBoundingRect(block).bottom() < clip.top()) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    for (QTextBlock block = document.findBlockByNumber(low); block.isValid();
         block = block.next()) {
        if (!block.layout() || block.layout()->lineCount() == 0) {
            break;
        }
        const QRectF bounds = layout->blockBoundingRect(block);
        if (bounds.bottom() < clip.top()) {
            continue;
        }
        if (bounds.top() > clip.bottom()) {
            break;
        }
        for (const PillPiece &piece : pills(block)) {
            if (piece.rounded) {
                painter.drawRoundedRect(piece.rect, pillGeometry::cornerRadius,
                                        pillGeometry::cornerRadius);
            } else {
                painter.drawRect(piece.rect);
            }
        }
    }
    painter.restore();
}

} // namespace quillary
