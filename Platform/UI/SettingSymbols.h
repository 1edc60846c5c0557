#pragma once

#include <QPainterPath>
#include <QString>

#include <functional>

namespace platform {

// The symbols of the settings rows (gear, clock, network, paper plane, brain, help, chart,
// dollar), drawn like the bar symbols of Icons: strokes in a 24 x 24 box. Icons looks names up
// here as well; an unknown name gives an empty function.
std::function<void(QPainterPath &)> settingSymbol(const QString &name);

} // namespace platform
