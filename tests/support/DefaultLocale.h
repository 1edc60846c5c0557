#pragma once

#include <unicode/locid.h>

namespace testsupport {

// Sets ICU's default locale (the process's current locale) for one test and puts the previous one
// back. The test links ICU itself.
class DefaultLocale
{
public:
    explicit DefaultLocale(const char *identifier)
        : m_saved(icu::Locale::getDefault())
    {
        set(icu::Locale(identifier));
    }
    ~DefaultLocale() { set(m_saved); }
    DefaultLocale(const DefaultLocale &) = delete;
    DefaultLocale &operator=(const DefaultLocale &) = delete;

private:
    static void set(const icu::Locale &locale)
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(locale, status);
    }
    icu::Locale m_saved;
};

} // namespace testsupport
