/*
 * Drains a layout from the front; takeAt() hands each item over, so it is deleted here.
 */
#include "Platform/UI/Layouts.h"

#include <QLayout>
#include <QWidget>

namespace platform {

void Layouts::clear(QLayout *layout)
{
    while (QLayoutItem *child = layout->takeAt(0)) {
        if (QWidget *widget = child->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete child;
    }
}

} // namespace platform
