#pragma once

#include "Platform/Text/IcuString.h"

#include <QString>

#include <unicode/regex.h>

#include <memory>
#include <optional>

namespace platform::detail {

// The shared, immutable part of a Regex. ICU allows one RegexPattern to create matchers on several
// threads at once, so nothing here is ever written after construction.
struct CompiledRegex
{
    QString pattern;
    unsigned options = 0;
    int captureCount = 0;
    std::unique_ptr<icu::RegexPattern> icuPattern;

    // A new matcher over the input, which must outlive it; null when ICU cannot make one.
    std::unique_ptr<icu::RegexMatcher> matcher(const icu::UnicodeString &input) const
    {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> made(icuPattern->matcher(input, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }

    std::optional<int> groupNumber(const QString &name) const
    {
        if (!icustring::fits(name)) {
            return std::nullopt;
        }
        UErrorCode status = U_ZERO_ERROR;
        const int32_t number = icuPattern->groupNumberFromName(icustring::view(name), status);
        if (U_FAILURE(status)) {
            return std::nullopt;
        }
        return number;
    }
};

} // namespace platform::detail
