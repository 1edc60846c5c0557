#pragma once

namespace quillary {

// A set of window orientations; each bit is 1 shifted left by an InterfaceOrientation's number.
enum class InterfaceOrientationMask : unsigned {
    portrait = 1u << 1,
    portraitUpsideDown = 1u << 2,
    landscapeRight = 1u << 3,
    landscapeLeft = 1u << 4,
    all = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4),
};

} // namespace quillary
