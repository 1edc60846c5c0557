#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace quillary {

// What the form rows share: the system font at a size, and a text colour that follows the light
// or dark appearance.
QFont formFont(qreal pointSize);
void setTextColor(QWidget &widget, const QColor &color);

} // namespace quillary
