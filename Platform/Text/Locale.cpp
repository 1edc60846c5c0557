/*
 * Keeps identifiers in ICU's canonical form; language and name queries build a fresh ICU object
 * from that string on each call.
 */
#include "Platform/Text/Locale.h"

#include "Platform/Text/LocaleNames.h"

#include <unicode/locid.h>

namespace platform {

Locale::Locale(const QString &identifier)
{
    // ICU copies the name, so the temporary UTF-8 bytes need to last only for this statement. An
    // identifier that ICU marks bogus leaves m_identifier empty, which makes it equal to root().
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
    // ICU ends the list with a null pointer.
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
    return LocaleNames(*this).displayName(identifier);
}

} // namespace platform
