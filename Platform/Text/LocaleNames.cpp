/*
 * Loads one locale's display names at construction and answers each lookup from them, giving
 * nothing when loading failed or ICU has no name.
 */
#include "Platform/Text/LocaleNames.h"

#include "Platform/Text/IcuString.h"

#include <unicode/locdspnm.h>
#include <unicode/locid.h>

namespace platform {

struct LocaleNames::Impl
{
    std::unique_ptr<icu::LocaleDisplayNames> names;
};

LocaleNames::LocaleNames(const Locale &locale)
    : m_impl(std::make_unique<Impl>())
{
    UDisplayContext contexts[] = {UDISPCTX_STANDARD_NAMES, UDISPCTX_NO_SUBSTITUTE};
    // The 2 is the number of entries in contexts and must change with it. A null result is kept;
    // displayName() tests for it.
    m_impl->names.reset(icu::LocaleDisplayNames::createInstance(
        icu::Locale(locale.identifier().toUtf8().constData()), contexts, 2));
}

// Defaulted here because unique_ptr needs the complete Impl to delete it.
LocaleNames::~LocaleNames() = default;

std::optional<QString> LocaleNames::displayName(const QString &identifier) const
{
    if (!m_impl->names || identifier.isEmpty()) {
        return std::nullopt;
    }
    icu::UnicodeString result;
    m_impl->names->localeDisplayName(identifier.toUtf8().constData(), result);
    if (result.isBogus() || result.isEmpty()) {
        return std::nullopt;
    }
    return icustring::toQString(result);
}

} // namespace platform
