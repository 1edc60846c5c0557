#pragma once

#include <QDateTime>

namespace quillary::referenceDate {

// Dates in the library's JSON documents are seconds since 2001-01-01 00:00:00 UTC, with fraction.
// The store keeps milliseconds, so reading rounds to the nearest millisecond.
double secondsSinceReferenceDate(const QDateTime &date);
QDateTime dateFromSecondsSinceReferenceDate(double seconds);

} // namespace quillary::referenceDate
