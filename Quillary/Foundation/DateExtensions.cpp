#include "Quillary/Foundation/DateExtensions.h"

#include "Platform/Text/DateFormat.h"

#include <QTimeZone>

namespace quillary {

std::optional<QString> reformatDate(const QString &date, const QString &from, const QString &to,
                                    const platform::Locale &locale)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // Both sides use the Gregorian calendar, so the day written is the day read whatever calendar
    // the target locale prefers.
    const auto source = platform::DateFormat::create(from, platform::Locale::current(), zone,
                                                     platform::DateFormat::Calendar::Gregorian);
    if (!source) {
        return std::nullopt;
    }
    const auto parsed = source->parse(date);
    if (!parsed) {
        return std::nullopt;
    }
    const auto target
        = platform::DateFormat::create(to, locale, zone, platform::DateFormat::Calendar::Gregorian);
    if (!target) {
        return std::nullopt;
    }
    return target->format(*parsed);
}

} // namespace quillary
