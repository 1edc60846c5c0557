/*
 * Draws one row for a snippet: format icon, title, second line and, for a shared one, a mark at
 * the right. configure stores the full texts and the share state, then applyColors and
 * layoutSubviews turn them into label palettes, boxes and shortened texts. Resizing runs the
 * layout again and a palette change runs the colouring again. The labels hold the finished state,
 * and paintContents reads it back to draw the row through a painter the caller supplies, so
 * configuring and sizing come before painting.
 */
#include "Quillary/Screens/SnippetTableViewCell.h"

#include "Quillary/Editor/HighlighterSyntax.h"
#include "Quillary/Foundation/AssetCatalog.h"
#include "Quillary/Foundation/ColorAsset.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

namespace quillary {

namespace {

const ColorAsset &accentColor()
{
    static const ColorAsset color(QStringLiteral("Accent"));
    return color;
}

const ColorAsset &primaryTextColor()
{
    static const ColorAsset color(QStringLiteral("PrimaryText"));
    return color;
}

const ColorAsset &secondaryTextColor()
{
    static const ColorAsset color(QStringLiteral("SecondaryText"));
    return color;
}

QFont systemFont(int pixelSize)
{
    // A size in pixels, unlike one in points, does not vary with the screen's logical DPI.
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}

// Two filled figures, the second half behind the first: the mark of a snippet in a share. Drawn
// in a 24 x 24 box.
QPixmap sharedMark(const QColor &color, qreal devicePixelRatio)
{
    const int side = SnippetTableViewCell::shareIconWidth;
    // The pixmap is allocated in physical pixels. Setting its ratio before the painter opens lets
    // the drawing below use logical units: a side of 20 at ratio 2 gives 40 x 40 pixels, still
    // painted as 20 x 20.
    QPixmap pixmap(QSize(side, side) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / 24.0, side / 24.0);
    painter.setPen(Qt::NoPen);
    QPainterPath back;
    back.addEllipse(QRectF(13.5, 5, 6, 6));
    back.addRoundedRect(QRectF(11.5, 12.5, 11, 6.5), 3, 3);
    QColor behind = color;
    // Scales the colour's own alpha instead of replacing it: an alpha of 0.5 becomes 0.35.
    behind.setAlphaF(color.alphaF() * 0.7);
    painter.setBrush(behind);
    painter.drawPath(back);
    // Painted last, since the two bodies overlap between x 11.5 and 14.5 and the front one has to
    // cover the back one there.
    QPainterPath front;
    front.addEllipse(QRectF(4.5, 4, 7, 7));
    front.addRoundedRect(QRectF(1.5, 12.5, 13, 7.5), 3.5, 3.5);
    painter.setBrush(color);
    painter.drawPath(front);
    return pixmap;
}

// Each format's icon is drawn once per scale, as a list repaints many rows; Qt's pixmap cache
// holds them, so they go with the application.
QPixmap formatIcon(const QString &name, qreal devicePixelRatio)
{
    // The ratio is part of the key, so screens with ratios 1 and 2 get separate entries and
    // neither shows the other's pixels stretched.
    const QString key
        = QStringLiteral("snippetRowIcon:") + name + u'@' + QString::number(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) {
        return pixmap;
    }
    const QSize size(SnippetTableViewCell::iconSize, SnippetTableViewCell::iconSize);
    pixmap = loadImageAsset(name).pixmap(size, devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

SnippetTableViewCell::SnippetTableViewCell(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("snippetCell"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);

    m_iconView = new QLabel(this);
    m_iconView->setObjectName(QStringLiteral("iconView"));
    m_iconView->setAlignment(Qt::AlignCenter);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(systemFont(16));
    m_subtitleLabel = new QLabel(this);
    m_subtitleLabel->setObjectName(QStringLiteral("subtitleLabel"));
    m_subtitleLabel->setFont(systemFont(13));
    m_shareIconView = new QLabel(this);
    m_shareIconView->setObjectName(QStringLiteral("shareIconView"));
    m_shareIconView->setAlignment(Qt::AlignCenter);
    // Without an explicit hide, Qt would show this child together with the cell, and
    // showsShareIcon would answer true before configure has run.
    m_shareIconView->hide();
    applyColors();
}

void SnippetTableViewCell::configure(const SnippetEntity &snippet,
                                     const std::optional<QString> &subtitle, bool shared)
{
    m_iconName = highlighterSyntax::iconName(snippet.syntax);
    m_iconView->setPixmap(formatIcon(m_iconName, devicePixelRatioF()));
    m_title = snippet.name;
    // Only an absent subtitle falls back to the format's name; an empty one stays empty.
    m_subtitle = subtitle ? *subtitle : highlighterSyntax::displayName(snippet.syntax);
    m_shareIconView->setVisible(shared);
    m_titleEndsAtShareIcon = shared;
    applyColors();
    // A cell given another snippet at the same size gets no resize event, so the new texts are
    // fitted here, after the fields the layout reads are set.
    layoutSubviews();
}

bool SnippetTableViewCell::showsShareIcon() const
{
    // isHidden tells whether the icon itself was hidden; isVisible would also be false while the
    // cell is not on screen, and paintContents would then leave the mark out.
    return !m_shareIconView->isHidden();
}

int SnippetTableViewCell::titleTrailing() const
{
    // QRect::right() is x + width - 1: a box at 50 that is 100 wide gives 149, and its edge is
    // 150. This is the edge of the title's box, not of its text.
    return m_titleLabel->geometry().right() + 1;
}

void SnippetTableViewCell::paintContents(QPainter *painter, const QPoint &origin) const
{
    painter->save();
    painter->translate(origin);
    const auto drawPixmap = [painter](const QLabel *view) {
        const QPixmap pixmap = view->pixmap();
        if (pixmap.isNull()) {
            return;
        }
        // Centring needs the logical size: a 48-pixel pixmap at ratio 2 takes up 24 units of the
        // box.
        const QSizeF size = pixmap.deviceIndependentSize();
        const QRect box = view->geometry();
        painter->drawPixmap(QPointF(box.x() + (box.width() - size.width()) / 2.0,
                                    box.y() + (box.height() - size.height()) / 2.0),
                            pixmap);
    };
    const auto drawText = [painter](const QLabel *label) {
        painter->setFont(label->font());
        painter->setPen(label->palette().color(QPalette::WindowText));
        painter->drawText(label->geometry(), Qt::AlignLeft | Qt::AlignVCenter, label->text());
    };
    drawPixmap(m_iconView);
    drawText(m_titleLabel);
    drawText(m_subtitleLabel);
    if (showsShareIcon()) {
        drawPixmap(m_shareIconView);
    }
    painter->restore();
}

int SnippetTableViewCell::rowHeight() const
{
    // The same terms stack the two lines in layoutSubviews; a change to one has to be made in the
    // other.
    return titleTop + QFontMetrics(m_titleLabel->font()).height() + subtitleGap
        + QFontMetrics(m_subtitleLabel->font()).height() + subtitleBottom;
}

QSize SnippetTableViewCell::sizeHint() const
{
    return {320, rowHeight()};
}

void SnippetTableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void SnippetTableViewCell::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The new palettes go to the child labels, so setting them does not send this cell another
        // palette change.
        applyColors();
    }
}

void SnippetTableViewCell::applyColors()
{
    QPalette title = m_titleLabel->palette();
    title.setColor(QPalette::WindowText, primaryTextColor().color());
    m_titleLabel->setPalette(title);
    QPalette subtitle = m_subtitleLabel->palette();
    subtitle.setColor(QPalette::WindowText, secondaryTextColor().color());
    m_subtitleLabel->setPalette(subtitle);
    m_shareIconView->setPixmap(sharedMark(accentColor().color(), devicePixelRatioF()));
}

void SnippetTableViewCell::layoutSubviews()
{
    const int w = width();
    const int h = height();
    m_iconView->setGeometry(iconLeading, (h - iconSize) / 2, iconSize, iconSize);
    m_shareIconView->setGeometry(w - shareIconTrailing - shareIconWidth, (h - shareIconWidth) / 2,
                                 shareIconWidth, shareIconWidth);

    const int textLeft = iconLeading + iconSize + titleAfterIcon;
    // Reads the share icon's position, so that icon has to be placed first. The flag decides
    // whether its space is given to the text.
    const int textRight
        = m_titleEndsAtShareIcon ? m_shareIconView->x() - titleToShareIcon : w - titleToEdge;
    // In a cell too narrow for any text the difference is negative; the width is then 0.
    const int textWidth = qMax(0, textRight - textLeft);
    const QFontMetrics titleMetrics(m_titleLabel->font());
    const QFontMetrics subtitleMetrics(m_subtitleLabel->font());
    m_titleLabel->setGeometry(textLeft, titleTop, textWidth, titleMetrics.height());
    m_subtitleLabel->setGeometry(textLeft, titleTop + titleMetrics.height() + subtitleGap,
                                 textWidth, subtitleMetrics.height());
    // One line each: a long name or second line ends in an ellipsis.
    m_titleLabel->setText(titleMetrics.elidedText(m_title, Qt::ElideRight, textWidth));
    // A line break would make the label draw a second line, so "a\nb" is shown as "a b". The
    // replacement works on a copy; as both members keep their full text, a widened cell shows more
    // of it again.
    m_subtitleLabel->setText(subtitleMetrics.elidedText(QString(m_subtitle).replace(u'\n', u' '),
                                                        Qt::ElideRight, textWidth));
}

} // namespace quillary
