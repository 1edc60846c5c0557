#pragma once

#include <QString>

#include <unicode/regex.h>

#include <memory>

namespace platform::detail {

// The shared, immutable part of a Regex. ICU allows one RegexPattern to create matchers on several
// threads at once, so nothing here is ever written after construction.
struct CompiledRegex
{
    QString pattern;
    unsigned options = 0;
    int captureCount = 0;
    std::unique_ptr<icu::RegexPattern> icuPattern;
};

} // namespace platform::detail
