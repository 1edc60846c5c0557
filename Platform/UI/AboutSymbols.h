#pragma once

#include <QPainterPath>
#include <QString>

#include <functional>

namespace platform {

// The symbols of the about tab's rows that no other table draws (gear shape, download, globe,
// at sign, video, envelope, star, person, document, terminal window), as strokes in a 24 x 24 box
// like the rest of Icons. An unknown name gives an empty function.
std::function<void(QPainterPath &)> aboutSymbol(const QString &name);

} // namespace platform
