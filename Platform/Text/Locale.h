#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// A locale named by its ICU identifier ("de", "en_US", "sr_Latn", "en_US_POSIX"). It is a plain
// value: nothing is loaded until a formatter, collator or name lookup uses it, so it is cheap to
// copy and safe to pass between threads. Identifiers are kept in ICU's canonical spelling, so
// "en-US" and "en_US" give equal locales.
class Locale
{
public:
    // The root locale: no language, the language-neutral rules of Unicode.
    Locale() = default;
    explicit Locale(const QString &identifier);

    // The process's current locale: ICU's default locale, which ICU takes from the environment
    // (LC_ALL, LC_MESSAGES, LANG) when the process starts. Read afresh on every call.
    static Locale current();
    static Locale root() { return Locale(); }
    // The locale of machine formats: fixed English names and digits that never change with the
    // user's settings.
    static Locale posix() { return Locale(QStringLiteral("en_US_POSIX")); }

    // ICU's list of ISO 639 language codes, two- and three-letter ones mixed, in ICU's order
    // (alphabetical).
    static QStringList isoLanguageCodes();

    QString identifier() const { return m_identifier; }
    // The language part ("de" of "de_CH"); empty for the root locale and for identifiers without a
    // language.
    std::optional<QString> languageCode() const;

    // This locale's name for the locale with the given identifier, e.g. "Deutsch" for "de" in a
    // German locale. ICU is asked not to substitute: an identifier it has no name for gives
    // nothing, never the identifier itself. For many lookups use LocaleNames.
    std::optional<QString> displayName(const QString &identifier) const;

    bool operator==(const Locale &) const = default;

private:
    QString m_identifier;
};

} // namespace platform
