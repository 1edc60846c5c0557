#pragma once

#include "Platform/Text/TextRange.h"

#include <QObject>
#include <QTextFormat>
#include <QTextObjectInterface>

#include <vector>

class QTextDocument;

namespace quillary {

class LiveFormManager;

// How the live form lays out a template: each token found is shown as one chip (or, without a
// chip, as a 10-point gap) that no line break splits, and lines that hold a chip grow taller,
// with the text's baseline lowered so that it sits within the chip.
//
// Qt's text layout has no hooks for hiding glyphs or for adjusting one line, so the tokens of the
// shown document are replaced by inline objects that this handler sizes and draws: a chip
// object whose height is the line's ascent, and after it a zero-width object that gives the line
// its depth below the baseline. The template itself is kept by the caller; `tokens()` maps the
// shown document back to it.
class LiveFormLayoutManagerDelegate : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    static constexpr int objectType = QTextFormat::UserObject + 0x4c46;
    static constexpr qreal gapWidth = 10;
    static constexpr qreal lineSpacing = 4;
    // A chip is 6 less than its line is high and starts 3 below the line's top.
    static constexpr qreal chipInset = 3;

    // The line rule, for a line whose font has line height h.
    static qreal targetLineHeight(qreal h);
    static qreal baselineRaise(qreal h);
    struct LineFragment
    {
        qreal height = 0;
        qreal baselineOffset = 0;
        bool operator==(const LineFragment &) const = default;
    };
    // A line holding a chip is at least the target high and its baseline lowered; other lines
    // keep their measures.
    static LineFragment adjustedLine(qreal h, LineFragment proposed, bool holdsChip);

    // One token as shown: its range in the template and in the shown document.
    struct Token
    {
        platform::TextRange templateRange;
        platform::TextRange shownRange;
        bool hasChip = false;
        // The token's own character format, for putting it back.
        QTextCharFormat format;
    };

    // The document's characters one for one (line and paragraph breaks as "\n", no-break spaces
    // kept), as tokens are looked for and copied.
    static QString shownText(const QTextDocument *document);
    // The font of the character at an index: its own attributes over the document's font.
    static QFont fontAt(const QTextDocument *document, qsizetype index);

    explicit LiveFormLayoutManagerDelegate(QObject *parent = nullptr);

    void setLiveFormManager(const LiveFormManager *manager) { m_liveFormManager = manager; }

    // Replaces the tokens the manager found in the document's text by their chips or gaps.
    // The document's text must be the manager's cached text. maximumChipWidth bounds each chip.
    void hideTokens(QTextDocument *document, qreal maximumChipWidth);
    const std::vector<Token> &tokens() const { return m_tokens; }
    // Puts the tokens' characters back where hideTokens put objects.
    void restoreTokens(QTextDocument *document);
    // The template's characters behind a range of the shown document; a range that starts or
    // ends inside a token's objects takes the whole token.
    QString templateText(qsizetype shownStart, qsizetype shownEnd) const;
    platform::TextRange templateRange(qsizetype shownStart, qsizetype shownEnd) const;

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;

private:
    enum Property {
        kindProperty = QTextFormat::UserProperty + 0x4c46,
        tagIndexProperty,
        widthProperty,
        heightProperty,
        chipHeightProperty,
    };
    enum Kind { chipObject, depthObject, gapObject };

    const LiveFormManager *m_liveFormManager = nullptr;
    std::vector<Token> m_tokens;
};

} // namespace quillary
