#include "Quillary/EditorViews/SymbolButton.h"

#include "Platform/UI/Icons.h"
#include "Quillary/Foundation/ColorAsset.h"

#include <QPainter>

#include <cmath>

namespace quillary {

SymbolButton::SymbolButton(QString symbolName, int symbolSize, QMargins contentInsets,
                           const ColorAsset &color, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbolName(std::move(symbolName))
    , m_symbolSize(symbolSize)
    , m_contentInsets(contentInsets)
    , m_color(color)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(sizeHint());
}

QColor SymbolButton::color() const
{
    return m_color.color();
}

int SymbolButton::glyphSide() const
{
    // A symbol's size is that of the text it stands beside; a wide symbol's box is about a third
    // larger than the type size.
    return int(std::lround(m_symbolSize * 4.0 / 3.0));
}

QSize SymbolButton::sizeHint() const
{
    return QSize(m_contentInsets.left() + glyphSide() + m_contentInsets.right(),
                 m_contentInsets.top() + glyphSide() + m_contentInsets.bottom());
}

void SymbolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (isDown()) {
        // Pressed: dimmed, as a plain button shows its touch.
        painter.setOpacity(0.5);
    }
    const QRect symbol(m_contentInsets.left(), m_contentInsets.top(), glyphSide(), glyphSide());
    platform::Icons::named(m_symbolName, color())
        .paint(&painter, symbol, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

} // namespace quillary
