/*
 * Finds and lists language names by walking ICU's language codes and asking the current locale for
 * the name of each. Lookup folds the wanted name and every candidate before comparing them, while
 * listing sorts by a separate key and returns the names unchanged.
 */
#include "Quillary/Foundation/LanguagesProvider.h"

#include "Platform/Text/LocaleNames.h"
#include "Platform/Text/TextUtils.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quillary {

namespace {

const QString fallbackLanguageCode = QStringLiteral("en");

// Both sides of a comparison must pass through here. A c followed by a combining cedilla then
// equals the single composed letter, whatever the case.
QString comparable(const QString &name)
{
    return platform::TextUtils::nfc(
        platform::TextUtils::lowercased(name, platform::Locale::root()));
}

} // namespace

platform::Locale LanguagesProvider::locale(const QString &languageName) const
{
    const QString wanted = comparable(languageName);
    const platform::LocaleNames names(platform::Locale::current());
    for (const QString &code : platform::Locale::isoLanguageCodes()) {
        const auto name = names.displayName(code);
        if (name && comparable(*name) == wanted) {
            return platform::Locale(code);
        }
    }
    // An unknown name ends here too, so callers cannot tell it from a match on "en".
    return platform::Locale(fallbackLanguageCode);
}

QString LanguagesProvider::currentLanguageName() const
{
    // One copy of the locale serves both steps, so the code and its name cannot come from
    // different locales.
    const platform::Locale current = platform::Locale::current();
    const QString code = current.languageCode().value_or(fallbackLanguageCode);
    return current.displayName(code).value_or(QStringLiteral("English"));
}

QStringList LanguagesProvider::allLanguageNames() const
{
    const platform::LocaleNames names(platform::Locale::current());
    // Each name with its sort key, the composed form.
    std::vector<std::pair<QString, QString>> keyed;
    for (const QString &code : platform::Locale::isoLanguageCodes()) {
        if (auto name = names.displayName(code)) {
            QString key = platform::TextUtils::nfc(*name);
            keyed.emplace_back(std::move(key), std::move(*name));
        }
    }
    // Only the keys are compared, so names with equal keys stay in ICU's order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return platform::TextUtils::compareCodePoints(a.first, b.first) < 0;
    });
    QStringList result;
    result.reserve(static_cast<qsizetype>(keyed.size()));
    for (auto &entry : keyed) {
        result.append(std::move(entry.second));
    }
    return result;
}

} // namespace quillary
