#include "Platform/Text/Locale.h"

#include "Platform/Text/IcuString.h"

#include <unicode/locdspnm.h>
#include <unicode/locid.h>

#include <memory>

namespace platform {

Locale::Locale(const QString &identifier)
{
    const icu::Locale locale(identifier.toUtf8().constData());
    if (!locale.isBogus()) {
        m_identifier = QString::fromUtf8(locale.getName());
    }
}

Locale Locale::current()
{
    Locale locale;
    locale.m_identifier = QString::fromUtf8(icu::Locale::getDefault().getName());
    return locale;
}

QStringList Locale::isoLanguageCodes()
{
    QStringList codes;
    for (const char *const *code = icu::Locale::getISOLanguages(); code && *code; ++code) {
        codes.append(QString::fromLatin1(*code));
    }
    return codes;
}

std::optional<QString> Locale::languageCode() const
{
    const icu::Locale locale(m_identifier.toUtf8().constData());
    const QString language = QString::fromUtf8(locale.getLanguage());
    if (language.isEmpty()) {
        return std::nullopt;
    }
    return language;
}

std::optional<QString> Locale::displayName(const QString &identifier) const
{
    UDisplayContext contexts[] = {UDISPCTX_STANDARD_NAMES, UDISPCTX_NO_SUBSTITUTE};
    const std::unique_ptr<icu::LocaleDisplayNames> names(icu::LocaleDisplayNames::createInstance(
        icu::Locale(m_identifier.toUtf8().constData()), contexts, 2));
    if (!names) {
        return std::nullopt;
    }
    icu::UnicodeString result;
    names->localeDisplayName(identifier.toUtf8().constData(), result);
    if (result.isBogus() || result.isEmpty()) {
        return std::nullopt;
    }
    return icustring::toQString(result);
}

} // namespace platform
