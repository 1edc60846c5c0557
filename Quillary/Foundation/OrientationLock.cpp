/*
 * Stores the requested mask in the shared variable; nothing is rotated.
 */
#include "Quillary/Foundation/OrientationLock.h"

namespace quillary {

void lockOrientation(InterfaceOrientationMask mask, InterfaceOrientation /*rotateTo*/)
{
    orientationLock = mask;
}

} // namespace quillary
