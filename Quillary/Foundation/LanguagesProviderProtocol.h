#pragma once

#include "Platform/Text/Locale.h"

#include <QString>
#include <QStringList>

namespace quillary {

// Turns the language names shown to the user into locales and lists them. Locales are
// platform::Locale values (ICU identifiers such as "de"), which platform::DateFormat takes as they
// are when the date placeholders format with the chosen language.
class LanguagesProviderProtocol
{
public:
    virtual ~LanguagesProviderProtocol() = default;
    // The locale of the language the current locale calls by this name; "en" when none does.
    virtual platform::Locale locale(const QString &languageName) const = 0;
    // The current locale's name of its own language.
    virtual QString currentLanguageName() const = 0;
    // The current locale's names of every language it has a name for, sorted.
    virtual QStringList allLanguageNames() const = 0;
};

} // namespace quillary
