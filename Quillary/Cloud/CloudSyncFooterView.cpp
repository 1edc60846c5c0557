/*
 * Shows one centred, wrapping line of text on a filled background. The constructor builds the
 * label and colours it once; later palette changes arrive in changeEvent, which runs applyColors
 * again.
 */
#include "Quillary/Cloud/CloudSyncFooterView.h"

#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Foundation/LocalizedStrings.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace quillary {

CloudSyncFooterView::CloudSyncFooterView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cloudSyncFooterView"));
    // Without this a child widget leaves its background unpainted, and the Window colour set in
    // applyColors would not show.
    setAutoFillBackground(true);
    m_label = new QLabel(LocalizedStrings::collections::noSnippets(), this);
    m_label->setObjectName(QStringLiteral("cloudSyncFooterLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    QFont font = m_label->font();
    font.setPointSize(12);
    m_label->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(m_label);
    applyColors();
}

void CloudSyncFooterView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange
        || event->type() == QEvent::ApplicationPaletteChange) {
        applyColors();
    }
}

void CloudSyncFooterView::applyColors()
{
    static const ColorAsset background(QStringLiteral("TableViewBackground"));
    static const ColorAsset secondary(QStringLiteral("SecondaryText"));
    QPalette own = palette();
    const QColor fill = background.color();
    // setPalette sends this widget another PaletteChange, which leads back here through
    // changeEvent. The nested call finds the fill already in place and skips the branch, which
    // ends the recursion.
    if (own.color(QPalette::Window) != fill) {
        own.setColor(QPalette::Window, fill);
        setPalette(own);
    }
    QPalette text = m_label->palette();
    text.setColor(QPalette::WindowText, secondary.color());
    m_label->setPalette(text);
}

} // namespace quillary
