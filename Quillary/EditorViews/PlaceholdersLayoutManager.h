#pragma once

#include "Quillary/EditorViews/PillGeometry.h"

#include <QColor>
#include <QRectF>

#include <vector>

class QPainter;
class QTextBlock;
class QTextDocument;

namespace quillary {

// Draws a pill behind every placeholder token the highlighter marked, line by line from the text
// layout: rounded where the token really starts and ends, square where a line break cuts it.
// Only the token mark makes pills; the text's own underlines are left to the text system, so they
// show whether pills are on or off.
class PlaceholdersLayoutManager
{
public:
    // The extra space the editor puts after every line; a pill leaves it free.
    static constexpr qreal lineSpacing = 4;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // The pieces of the block's marked tokens, in document coordinates.
    static std::vector<PillPiece> pills(const QTextBlock &block);

    // Fills the pills of the blocks that meet `clip` (document coordinates) in `color`; nothing
    // when disabled.
    void paint(QPainter &painter, const QTextDocument &document, const QRectF &clip,
               const QColor &color) const;

private:
    bool m_enabled = true;
};

} // namespace quillary
