#pragma once

namespace quillary {

// Facts about the region of the current locale that features depend on.
struct LocaleRegion
{
    // True when the current locale has a region and it is exactly "CN". Read afresh every time,
    // so a change of the current locale is seen at the next call.
    static bool isCurrentRegionChina();
};

} // namespace quillary
