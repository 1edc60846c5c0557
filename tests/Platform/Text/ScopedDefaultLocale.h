#pragma once

#include <QLocale>

#include <unicode/locid.h>

namespace testsupport {

// Sets ICU's and Qt's default locale for one test and puts both back afterwards, so tests of
// locale-dependent text do not depend on the machine's language or on each other.
class ScopedDefaultLocale
{
public:
    explicit ScopedDefaultLocale(const char *identifier)
        : m_savedIcu(icu::Locale::getDefault())
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(identifier), status);
        QLocale::setDefault(QLocale(QString::fromLatin1(identifier)));
    }
    ~ScopedDefaultLocale()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_savedIcu, status);
        QLocale::setDefault(m_savedQt);
    }
    ScopedDefaultLocale(const ScopedDefaultLocale &) = delete;
    ScopedDefaultLocale &operator=(const ScopedDefaultLocale &) = delete;

private:
    icu::Locale m_savedIcu;
    QLocale m_savedQt;
};

} // namespace testsupport
