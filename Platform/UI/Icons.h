#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace platform {

// Named symbol icons ("xmark", "plus", "magnifyingglass", ...) drawn as vector strokes in the
// given colour, so they follow the light or dark appearance. Names the kit does not draw fall back
// to the desktop's icon theme; an unknown name gives a null icon.
class Icons
{
public:
    static QIcon named(const QString &name);
    static QIcon named(const QString &name, const QColor &color);
    static bool isDrawn(const QString &name);
};

} // namespace platform
