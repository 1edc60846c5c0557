#pragma once

#include "Platform/Text/Locale.h"

#include <QString>

#include <memory>

namespace platform {

// Locale-aware comparison for sorting texts the way people of a language expect. Build one and
// reuse it for a whole sort: making a collator loads the locale's rules. compare() may be called
// from several threads at once.
class Collator
{
public:
    enum class Strength {
        // Base letters only: "a", "A" and "á" are equal.
        Primary,
        // Accents count, case does not.
        Secondary,
        // Accents and case count (the default).
        Tertiary,
    };

    explicit Collator(const Locale &locale = Locale::current(),
                      Strength strength = Strength::Tertiary);
    ~Collator();
    Collator(Collator &&) noexcept;
    Collator &operator=(Collator &&) noexcept;

    // Negative, zero or positive like strcmp.
    int compare(const QString &a, const QString &b) const;
    bool lessThan(const QString &a, const QString &b) const { return compare(a, b) < 0; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
