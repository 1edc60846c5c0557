#pragma once

#include <QString>

class QWidget;

namespace platform {

// Saves what a widget shows (with its children and layers) as a PNG, for visual checks.
class Screenshot
{
public:
    static bool save(QWidget *widget, const QString &path);
};

} // namespace platform
