#pragma once

#include <QPainterPath>
#include <QString>

#include <functional>

namespace platform {

// The cloud and its states (synced, failed, syncing) for the cloud status button, drawn like the
// bar symbols of Icons: strokes in a 24 x 24 box. An unknown name gives an empty function.
std::function<void(QPainterPath &)> cloudSymbol(const QString &name);

} // namespace platform
