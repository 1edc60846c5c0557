#pragma once

namespace quillary {

// A window orientation, numbered as the other clients of the settings number them.
enum class InterfaceOrientation : int {
    unknown = 0,
    portrait = 1,
    portraitUpsideDown = 2,
    landscapeRight = 3,
    landscapeLeft = 4,
};

} // namespace quillary
