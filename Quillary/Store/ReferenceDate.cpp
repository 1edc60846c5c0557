/*
 * Converts between QDateTime and seconds since 2001 by shifting the millisecond count since 1970
 * by one constant that both directions share.
 */
#include "Quillary/Store/ReferenceDate.h"

#include <cmath>

namespace quillary::referenceDate {

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 kReferenceDateMilliseconds = 978307200000;

} // namespace

double secondsSinceReferenceDate(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - kReferenceDateMilliseconds) / 1000.0;
}

QDateTime dateFromSecondsSinceReferenceDate(double seconds)
{
    // Rounding matters: 1.2346 s becomes 1235 ms, where a plain cast would give 1234.
    const auto milliseconds = qint64(std::llround(seconds * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(kReferenceDateMilliseconds + milliseconds, Qt::UTC);
}

} // namespace quillary::referenceDate
