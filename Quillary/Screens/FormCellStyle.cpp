/*
 * Derives a form row's font from the application font and recolours a widget's text through its
 * palette.
 */
#include "Quillary/Screens/FormCellStyle.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace quillary {

QFont formFont(qreal pointSize)
{
    QFont font = QApplication::font();
    font.setPointSizeF(pointSize);
    return font;
}

void setTextColor(QWidget &widget, const QColor &color)
{
    QPalette palette = widget.palette();
    // Labels draw with WindowText, entry fields with Text.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget.setPalette(palette);
}

} // namespace quillary
