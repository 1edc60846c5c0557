#pragma once

#include "Quillary/Foundation/LanguagesProviderProtocol.h"

namespace quillary {

// Language names from ICU: the ISO 639 codes ICU lists, named by the current locale. Names are
// looked up without substitution, so a code the locale has no name for is left out rather than
// shown as the code. Nothing is cached: every call reads the current locale afresh, so a change of
// language shows at the next call. Safe to call from any thread.
class LanguagesProvider : public LanguagesProviderProtocol
{
public:
    // Names are compared after lower-casing with the root locale's rules and canonical composition
    // (NFC); the given name is not trimmed. The first code in ICU's order whose name matches wins.
    platform::Locale locale(const QString &languageName) const override;
    // The name of the current locale's language code ("en" when it has none); "English" when the
    // current locale has no name for it.
    QString currentLanguageName() const override;
    // Sorted by Unicode code point of the NFC form (case-sensitive, so capitals come before small
    // letters, and not UTF-16 unit order); the sort is stable and duplicates are kept.
    QStringList allLanguageNames() const override;
};

} // namespace quillary
