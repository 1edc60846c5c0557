#pragma once

#include "Platform/Text/Locale.h"

#include <QString>

#include <memory>
#include <optional>

namespace platform {

// The names one locale gives to locale identifiers, loaded once for many lookups (listing every
// language loads the data once instead of once per code). Without substitution: an identifier ICU
// has no name for gives nothing, never the identifier itself. Use one instance per thread.
class LocaleNames
{
public:
    explicit LocaleNames(const Locale &locale);
    ~LocaleNames();
    LocaleNames(const LocaleNames &) = delete;
    LocaleNames &operator=(const LocaleNames &) = delete;

    std::optional<QString> displayName(const QString &identifier) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
