#pragma once

#include "Platform/Text/Locale.h"

#include <QString>

#include <optional>

namespace quillary {

// Reads `date` strictly with the Unicode pattern `from` (current locale, system time zone) and
// writes it with the pattern `to` in `locale`. Nothing when the text does not match `from` or a
// pattern is rejected.
std::optional<QString> reformatDate(const QString &date, const QString &from, const QString &to,
                                    const platform::Locale &locale);

} // namespace quillary
