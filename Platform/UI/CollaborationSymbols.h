#pragma once

#include <QPainterPath>
#include <QString>

#include <functional>

namespace platform {

// The symbols of the collaboration screens that no other table draws (folders with a plus or a
// minus badge, a person with a minus or a plus badge, a person in a circle, the circular refresh
// arrow), as strokes in a 24 x 24 box like the rest of Icons. An unknown name gives an empty
// function.
std::function<void(QPainterPath &)> collaborationSymbol(const QString &name);

} // namespace platform
