/*
 * Replaces each token of a document by inline objects, sizes and draws those objects, and maps
 * positions in the changed document back to the template. Hiding measures all replacements first,
 * then edits the document and records a pair of ranges per token; restoring and copying work from
 * those pairs and the manager's cached text. That text must therefore stay the same from hiding to
 * restoring. Sizes travel in the objects' character formats, while the chip to paint is looked up
 * in the manager by the token's template index.
 */
#include "Quillary/EditorViews/LiveFormLayoutManagerDelegate.h"

#include "Quillary/EditorViews/LiveFormManager.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace quillary {

namespace {

// No line break between a chip and the object that gives its line depth.
const QChar wordJoiner(0x2060);

} // namespace

// Doubles the line height up to a fixed 60, counting very small fonts as 8: 5 gives 16, 16 gives
// 32, 40 gives 60. The two branches meet at 30.
qreal LiveFormLayoutManagerDelegate::targetLineHeight(qreal h)
{
    return h < 30 ? 2 * std::max(h, 8.0) : 60;
}

// Puts 60% of the added height above the baseline: for h = 16 that is (32 - 16) * 0.6 = 9.6. Above
// h = 60 the result is negative.
qreal LiveFormLayoutManagerDelegate::baselineRaise(qreal h)
{
    return (targetLineHeight(h) - h) * 0.6;
}

// The maxima keep a line from shrinking and its baseline from moving up. With h = 16, a line of
// height 16 and baseline 12 becomes 32 and 21.6; with h = 80 the raise is -12 and the baseline
// stays.
LiveFormLayoutManagerDelegate::LineFragment
LiveFormLayoutManagerDelegate::adjustedLine(qreal h, LineFragment proposed, bool holdsChip)
{
    if (!holdsChip) {
        return proposed;
    }
    return {std::max(proposed.height, targetLineHeight(h)),
            std::max(proposed.baselineOffset, proposed.baselineOffset + baselineRaise(h))};
}

QString LiveFormLayoutManagerDelegate::shownText(const QTextDocument *document)
{
    QString text = document->toRawText();
    // Characters are swapped one for one, so an index in this text is also a position in the
    // document.
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator || u == 0xfdd0
            || u == 0xfdd1) {
            c = QLatin1Char('\n');
        }
    }
    return text;
}

QFont LiveFormLayoutManagerDelegate::fontAt(const QTextDocument *document, qsizetype index)
{
    QTextCursor at(const_cast<QTextDocument *>(document));
    // A cursor reports the format of the character before it, hence index + 1: the character at 0
    // is read from position 1. The bound keeps the cursor within the document.
    at.setPosition(
        static_cast<int>(std::min<qsizetype>(index + 1, document->characterCount() - 1)));
    return at.charFormat().font().resolve(document->defaultFont());
}

LiveFormLayoutManagerDelegate::LiveFormLayoutManagerDelegate(QObject *parent)
    : QObject(parent)
{ }

void LiveFormLayoutManagerDelegate::hideTokens(QTextDocument *document, qreal maximumChipWidth)
{
    m_tokens.clear();
    if (!m_liveFormManager || !document) {
        return;
    }
    // The layout asks this handler for sizes as soon as objects are inserted, so it is registered
    // before the edits.
    document->documentLayout()->registerHandler(objectType, this);
    const QString text = m_liveFormManager->cachedText();
    // Ranges found in another text would cut out the wrong characters. The document is then left
    // alone and the token list stays empty.
    if (shownText(document) != text) {
        return;
    }
    struct Replacement
    {
        platform::TextRange range;
        QString shown;
        std::vector<QTextCharFormat> formats;
        bool hasChip;
        QTextCharFormat format;
    };
    std::vector<Replacement> replacements;
    for (const platform::TextRange &range : m_liveFormManager->placeholdersLocations()) {
        if (range.end() > text.size()) {
            continue;
        }
        QTextCursor at(document);
        at.setPosition(static_cast<int>(range.start) + 1);
        const QTextCharFormat base = at.charFormat();
        const QFont font = fontAt(document, range.start);
        const QFontMetricsF metrics(font);
        const qreal h = metrics.lineSpacing();
        const qreal ascent = metrics.ascent();

        // The format of the token's first character is kept for the whole token and is the one it
        // gets back on restoring.
        Replacement replacement {range, {}, {}, false, base};
        if (const TagView *tag = m_liveFormManager->tagAt(range.start)) {
            // For h = 16 and ascent 12 the target is 32 and the chip's ascent 12 + 9.6 = 21.6,
            // which leaves 32 - 21.6 + 0.5 = 10.9 below the baseline. With a half x-height of 4
            // the depth object is 2 * 10.9 + 4 = 25.8 high.
            const qreal target = targetLineHeight(h);
            const qreal chipAscent = ascent + baselineRaise(h);
            const QRectF frame = tag->chipFrame(maximumChipWidth, QRectF(0, 0, 0, target));
            QTextCharFormat chip = base;
            chip.setObjectType(objectType);
            chip.setProperty(kindProperty, int(chipObject));
            chip.setProperty(tagIndexProperty, static_cast<qlonglong>(range.start));
            chip.setProperty(widthProperty, frame.width());
            chip.setProperty(heightProperty, chipAscent);
            chip.setProperty(chipHeightProperty, frame.height());
            chip.setVerticalAlignment(QTextCharFormat::AlignNormal);
            // The depth object is centred on the x-height (Qt's middle alignment), so its height
            // is what makes the depth below the baseline come out as the rule wants. Half a
            // pixel more keeps the line at or above the target through Qt's rounding.
            QTextCharFormat depth = base;
            depth.setObjectType(objectType);
            depth.setProperty(kindProperty, int(depthObject));
            depth.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            depth.setFont(font);
            const qreal halfX = QFontMetrics(depth.font()).xHeight() / 2.0;
            const qreal below = target - chipAscent + 0.5;
            depth.setProperty(widthProperty, 0.0);
            depth.setProperty(heightProperty, 2 * below + halfX);
            replacement.shown = QString(QChar::ObjectReplacementCharacter) + wordJoiner
                + QChar(QChar::ObjectReplacementCharacter);
            // One format per character of the shown string, in the same order; the insertion loop
            // indexes both together.
            replacement.formats = {chip, base, depth};
            replacement.hasChip = true;
        } else {
            // A token without a chip becomes one object no higher than the font's ascent, so its
            // line does not grow.
            QTextCharFormat gap = base;
            gap.setObjectType(objectType);
            gap.setProperty(kindProperty, int(gapObject));
            gap.setProperty(widthProperty, gapWidth);
            gap.setProperty(heightProperty, ascent);
            replacement.shown = QString(QChar::ObjectReplacementCharacter);
            replacement.formats = {gap};
        }
        replacements.push_back(std::move(replacement));
    }

    const bool undo = document->isUndoRedoEnabled();
    // The swap must not become an undo step; turning undo off also empties the document's history.
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    // Going from the last token to the first keeps the ranges still to be replaced valid.
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
        cursor.setPosition(static_cast<int>(it->range.start));
        cursor.setPosition(static_cast<int>(it->range.end()), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        for (qsizetype i = 0; i < it->shown.size(); ++i) {
            cursor.insertText(QString(it->shown.at(i)), it->formats[static_cast<std::size_t>(i)]);
        }
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);

    // Sums up how far earlier replacements moved the text. If a token at 5 of length 10 becomes 3
    // characters, the shift is -7 and a token at template index 20 is shown at 13. The list is
    // filled only after the edits, so LiveForm::isShown() is false while they run.
    qsizetype shift = 0;
    for (const Replacement &replacement : replacements) {
        m_tokens.push_back({replacement.range,
                            {replacement.range.start + shift, replacement.shown.size()},
                            replacement.hasChip,
                            replacement.format});
        shift += replacement.shown.size() - replacement.range.length;
    }
}

void LiveFormLayoutManagerDelegate::restoreTokens(QTextDocument *document)
{
    if (!document || !m_liveFormManager || m_tokens.empty()) {
        m_tokens.clear();
        return;
    }
    // Taken first: the edits below lay the document out again, which may come back here.
    const std::vector<Token> tokens = std::exchange(m_tokens, {});
    const QString &text = m_liveFormManager->cachedText();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
        cursor.setPosition(static_cast<int>(it->shownRange.start));
        cursor.setPosition(static_cast<int>(it->shownRange.end()), QTextCursor::KeepAnchor);
        // Inserting over a selection replaces it, so the objects go as the token's characters
        // return.
        cursor.insertText(text.mid(it->templateRange.start, it->templateRange.length), it->format);
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
}

platform::TextRange LiveFormLayoutManagerDelegate::templateRange(qsizetype shownStart,
                                                                 qsizetype shownEnd) const
{
    // Outside tokens the shown text and the template differ only by the tokens before.
    const auto toTemplate = [this](qsizetype shown, bool isEnd) {
        // Take a token at 5 to 15 in the template, shown at 5 to 8. Position 5 stays 5, position
        // 10 lies behind it and becomes 10 + 7 = 17, and position 6 lies inside, giving 5 as a
        // start and 15 as an end. An empty range at 6 thus yields the whole token; copySelection()
        // rules that out by asking for a selection.
        qsizetype shift = 0;
        for (const Token &token : m_tokens) {
            if (shown <= token.shownRange.start) {
                break;
            }
            if (shown < token.shownRange.end()) {
                return isEnd ? token.templateRange.end() : token.templateRange.start;
            }
            shift = token.templateRange.end() - token.shownRange.end();
        }
        return shown + shift;
    };
    const qsizetype start = toTemplate(std::min(shownStart, shownEnd), false);
    const qsizetype end = toTemplate(std::max(shownStart, shownEnd), true);
    return {start, std::max<qsizetype>(0, end - start)};
}

QString LiveFormLayoutManagerDelegate::templateText(qsizetype shownStart, qsizetype shownEnd) const
{
    if (!m_liveFormManager) {
        return {};
    }
    const platform::TextRange range = templateRange(shownStart, shownEnd);
    return m_liveFormManager->cachedText().mid(range.start, range.length);
}

QSizeF LiveFormLayoutManagerDelegate::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    // For a chip this height is only the part above the baseline; the depth object supplies the
    // rest of the line.
    return {format.doubleProperty(widthProperty), format.doubleProperty(heightProperty)};
}

void LiveFormLayoutManagerDelegate::drawObject(QPainter *painter, const QRectF &rect,
                                               QTextDocument *, int, const QTextFormat &format)
{
    if (format.intProperty(kindProperty) != chipObject || !m_liveFormManager) {
        return;
    }
    const TagView *tag = m_liveFormManager->tagAt(
        static_cast<qsizetype>(format.property(tagIndexProperty).toLongLong()));
    if (!tag) {
        return;
    }
    // The rectangle given here ends at the baseline, so the chip takes its height from its own
    // property and may reach below.
    const QRectF chip(rect.left(), rect.top() + chipInset, format.doubleProperty(widthProperty),
                      format.doubleProperty(chipHeightProperty));
    tag->view().paint(*painter, chip);
}

} // namespace quillary
