/*
 * Takes the country out of the current locale's identifier through ICU, so zh_CN gives true while
 * zh_TW and plain zh give false.
 */
#include "Quillary/Foundation/LocaleRegion.h"

#include "Platform/Text/Locale.h"

#include <unicode/locid.h>

#include <cstring>

namespace quillary {

bool LocaleRegion::isCurrentRegionChina()
{
    const icu::Locale current(platform::Locale::current().identifier().toUtf8().constData());
    return std::strcmp(current.getCountry(), "CN") == 0;
}

} // namespace quillary
