/*
 * Keeps a tool button in step with the item it stands for. Changes to the item and to the colour
 * scheme both end in one refresh, which sets text, icon, colours and state anew from the item, and
 * a click goes back to the item's trigger. The item is held by a QPointer, so the button may
 * outlive it and then does nothing.
 */
#include "Platform/UI/BarButton.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/Icons.h"

namespace platform {

BarButton::BarButton(BarButtonItem *item, QWidget *parent)
    : QToolButton(parent)
    , m_item(item)
{
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    // The name is read only here, so an object name given to the item later does not reach the
    // button.
    setObjectName(item->buttonObjectName());
    connect(this, &QToolButton::clicked, this, [this]() {
        if (m_item) {
            m_item->trigger();
        }
    });
    connect(item, &BarButtonItem::changed, this, &BarButton::refresh);
    connect(&Appearance::shared(), &Appearance::schemeChanged, this, &BarButton::refresh);
    refresh();
}

void BarButton::refresh()
{
    if (!m_item) {
        return;
    }
    QColor color = Colors::named(Colors::Tint);
    if (m_item->style() == BarButtonItem::Style::Destructive) {
        color = Colors::named(Colors::SystemRed);
    }
    // A tint name outranks the destructive red, which outranks the default tint. A name that
    // Colors does not recognise leaves the colour chosen so far.
    if (!m_item->tintName().isEmpty()) {
        if (auto name = Colors::fromString(m_item->tintName())) {
            color = Colors::named(*name);
        }
    }
    setText(m_item->title());
    if (!m_item->imageName().isEmpty()) {
        setIcon(Icons::named(m_item->imageName(), color));
        setIconSize(QSize(20, 20));
        setToolButtonStyle(m_item->title().isEmpty() ? Qt::ToolButtonIconOnly
                                                     : Qt::ToolButtonTextBesideIcon);
    } else {
        // The icon is cleared explicitly, since the item may have had an image at the previous
        // refresh.
        setIcon(QIcon());
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    const bool bold = m_item->style() == BarButtonItem::Style::Prominent;
    setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: %2; border: none; "
                                 "padding: 4px 8px; } QToolButton:disabled { color: %3; }")
                      .arg(Colors::css(color), bold ? QStringLiteral("600") : QStringLiteral("400"),
                           Colors::css(Colors::named(Colors::TertiaryLabel))));
    setEnabled(m_item->isEnabled());
    setVisible(!m_item->isHidden());
}

} // namespace platform
