#pragma once

#include "Quillary/Foundation/InterfaceOrientation.h"
#include "Quillary/Foundation/InterfaceOrientationMask.h"

namespace quillary {

// The orientations the app's windows may take; all of them until a flow locks it. Flows that lock
// it set it back to `all` when they end. Main thread only.
inline InterfaceOrientationMask orientationLock = InterfaceOrientationMask::all;

// Restricts the orientations to `mask`. Desktop windows are not rotated, so only the stored value
// changes; `rotateTo` has no effect here.
void lockOrientation(InterfaceOrientationMask mask, InterfaceOrientation rotateTo);

} // namespace quillary
