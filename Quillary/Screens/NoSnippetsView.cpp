#include "Quillary/Screens/NoSnippetsView.h"

#include "Quillary/Foundation/AssetCatalog.h"
#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/Colors.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace quillary {

namespace {

// The mark drawn in one colour: the artwork's shape, filled with the tint.
QPixmap tinted(const QIcon &icon, const QColor &tint, qreal devicePixelRatio)
{
    const QSize size(NoSnippetsView::iconSize, NoSnippetsView::iconSize);
    QPixmap pixmap = icon.pixmap(size, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), pixmap.size()), tint);
    return pixmap;
}

} // namespace

NoSnippetsView::NoSnippetsView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("noSnippetsView"));
    m_iconView = new QLabel(this);
    m_iconView->setObjectName(QStringLiteral("noSnippetsIcon"));
    m_iconView->setAlignment(Qt::AlignCenter);
    auto *iconOpacity = new QGraphicsOpacityEffect(m_iconView);
    iconOpacity->setOpacity(0.6);
    m_iconView->setGraphicsEffect(iconOpacity);

    m_label = new QLabel(LocalizedStrings::collections::noSnippets(), this);
    m_label->setObjectName(QStringLiteral("noSnippetsLabel"));
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_label->setWordWrap(true);
    QFont font = m_label->font();
    font.setPixelSize(18);
    m_label->setFont(font);
    auto *labelOpacity = new QGraphicsOpacityEffect(m_label);
    labelOpacity->setOpacity(0.8);
    m_label->setGraphicsEffect(labelOpacity);

    connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, this,
            &NoSnippetsView::applyTint);
    applyTint();
}

void NoSnippetsView::applyTint()
{
    m_tint = platform::Appearance::shared().isDark() ? QColor(Qt::white) : QColor(Qt::darkGray);
    m_iconView->setPixmap(
        tinted(loadImageAsset(QStringLiteral("quillary")), m_tint, devicePixelRatioF()));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, platform::Colors::named(platform::Colors::Label));
    m_label->setPalette(palette);
}

void NoSnippetsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyTint();
    }
}

void NoSnippetsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void NoSnippetsView::layoutSubviews()
{
    const int centreY = height() / 2 - iconRaise;
    m_iconView->setGeometry((width() - iconSize) / 2, centreY - iconSize / 2, iconSize, iconSize);
    const int labelTop = m_iconView->geometry().bottom() + 1 + labelGap;
    const int labelWidth = qMax(0, width() - 2 * labelMargin);
    m_label->setGeometry(labelMargin, labelTop, labelWidth,
                         qMax(0, m_label->heightForWidth(labelWidth)));
}

} // namespace quillary
