#pragma once

#include <QPainterPath>
#include <QString>

#include <functional>

namespace platform {

// The symbols that stand for kinds of content (dates, clock, links, lists, keyboard...), drawn
// like the bar symbols of Icons: strokes in a 24 x 24 box. Icons looks names up here as well; an
// unknown name gives an empty function.
std::function<void(QPainterPath &)> contentSymbol(const QString &name);

} // namespace platform
