/*
 * Orders strings by a locale's rules with an ICU collator and falls back to code point order
 * whenever ICU cannot be used. The constructor does not report failure; it leaves the collator
 * null, and compare() checks for that.
 */
#include "Platform/Text/Collator.h"

#include "Platform/Text/IcuString.h"
#include "Platform/Text/TextUtils.h"

#include <unicode/coll.h>

namespace platform {

struct Collator::Impl
{
    std::unique_ptr<icu::Collator> collator;
};

Collator::Collator(const Locale &locale, Strength strength)
    : m_impl(std::make_unique<Impl>())
{
    UErrorCode status = U_ZERO_ERROR;
    m_impl->collator.reset(icu::Collator::createInstance(
        icu::Locale(locale.identifier().toUtf8().constData()), status));
    // A warning, such as ICU using its root rules for a locale it has no data for, is not a
    // failure and keeps the collator.
    if (U_FAILURE(status)) {
        m_impl->collator.reset();
        return;
    }
    switch (strength) {
    case Strength::Primary:
        m_impl->collator->setStrength(icu::Collator::PRIMARY);
        break;
    case Strength::Secondary:
        m_impl->collator->setStrength(icu::Collator::SECONDARY);
        break;
    case Strength::Tertiary:
        m_impl->collator->setStrength(icu::Collator::TERTIARY);
        break;
    }
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
Collator::~Collator() = default;
Collator::Collator(Collator &&) noexcept = default;
Collator &Collator::operator=(Collator &&) noexcept = default;

int Collator::compare(const QString &a, const QString &b) const
{
    // The first test covers an object that has been moved from.
    if (!m_impl || !m_impl->collator || !icustring::fits(a) || !icustring::fits(b)) {
        // Without collation data the order is at least total and stable.
        return TextUtils::compareCodePoints(a, b);
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result
        = m_impl->collator->compare(icustring::view(a), icustring::view(b), status);
    if (U_FAILURE(status)) {
        return TextUtils::compareCodePoints(a, b);
    }
    // ICU's results are -1, 0 and 1, which already have the signs callers expect.
    return static_cast<int>(result);
}

} // namespace platform
