#pragma once

#include "Quillary/Foundation/LanguagesProviderProtocol.h"
#include "Quillary/Placeholders/BasePlaceholder.h"

#include <memory>

namespace quillary {

// "date": the user picks a day, written with the token's date pattern in the token's language,
// "{@date|Delivery|EEEE, d MMMM yyyy|German@}".
class SelectableDatePlaceholder final : public BasePlaceholder
{
public:
    explicit SelectableDatePlaceholder(
        std::shared_ptr<const LanguagesProviderProtocol> languagesProvider,
        PlaceholderMarkers markers = {});

    QString token() const override;
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    FormFields inputFields(const QString &encoded) const override;
    QString defaultValue(const QString &fieldId) const override;

    // Without input the token stays as written.
    using BasePlaceholder::resolve;
    void resolve(const QString &encoded, const PlaceholderParameters &inputs,
                 PlaceholderCompletion completion) const override;

    // The "date" input, a day written "yyyy-MM-dd", in the token's pattern and language; the error
    // marker when the day is missing or malformed or the token has no pattern.
    QString formattedDate(const QString &encoded, const PlaceholderParameters &inputs) const;

private:
    std::shared_ptr<const LanguagesProviderProtocol> m_languagesProvider;
};

} // namespace quillary
