/*
 * Renders a widget to a PNG, creating the folder first; a null widget or failed write returns
 * false.
 */
#include "Platform/UI/Screenshot.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

namespace platform {

bool Screenshot::save(QWidget *widget, const QString &path)
{
    if (!widget) {
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    return widget->grab().save(path, "PNG");
}

} // namespace platform
