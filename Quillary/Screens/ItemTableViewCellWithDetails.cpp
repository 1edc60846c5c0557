/*
 * Builds a list row of two stacked labels and keeps the details in the secondary label colour. The
 * constructor and each palette change go through applyColors.
 */
#include "Quillary/Screens/ItemTableViewCellWithDetails.h"

#include "Platform/UI/Colors.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace quillary {

ItemTableViewCellWithDetails::ItemTableViewCellWithDetails(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("itemCellWithDetails"));
    setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(gap);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(16);
    m_titleLabel->setFont(titleFont);
    m_detailsLabel = new QLabel(this);
    m_detailsLabel->setObjectName(QStringLiteral("detailsLabel"));
    m_detailsLabel->setWordWrap(true);
    QFont detailsFont = m_detailsLabel->font();
    detailsFont.setPixelSize(13);
    m_detailsLabel->setFont(detailsFont);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_detailsLabel);
    applyColors();
}

void ItemTableViewCellWithDetails::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The label's own WindowText colour is not replaced by a palette inherited from its parents,
    // so it has to be looked up again when the appearance changes.
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
    }
}

void ItemTableViewCellWithDetails::applyColors()
{
    QPalette palette = m_detailsLabel->palette();
    const QColor secondary = platform::Colors::named(platform::Colors::SecondaryLabel);
    // Setting a palette sends the label a change event and repaints it, so an unchanged colour is
    // left alone.
    if (palette.color(QPalette::WindowText) != secondary) {
        palette.setColor(QPalette::WindowText, secondary);
        m_detailsLabel->setPalette(palette);
    }
}

} // namespace quillary
