#pragma once

#include "Quillary/Foundation/LanguagesProviderProtocol.h"
#include "Quillary/Placeholders/CalculatedMomentPlaceholder.h"

namespace quillary {

// "calculated-date": today moved by years, months and days, printed with a date pattern in the
// token's language, "{@calculated-date|+1d|dd.MM.yyyy|English@}". A month step that lands past
// the end of the target month gives its last day.
class CalculatedDatePlaceholder final : public CalculatedMomentPlaceholder
{
public:
    CalculatedDatePlaceholder(std::shared_ptr<const DateProviderProtocol> dateProvider,
                              std::shared_ptr<const LanguagesProviderProtocol> languagesProvider,
                              PlaceholderMarkers markers = {});

    QString token() const override;
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    QString defaultValue(const QString &fieldId) const override;

protected:
    std::optional<platform::DateFormat> formatter(const PlaceholderParameters &parameters,
                                                  const QString &pattern) const override;
    std::optional<QDateTime> shifted(const QDateTime &now, const QString &offset) const override;
    QString invalidOffsetMessage() const override;
    QStringList parameterIds() const override;

private:
    std::shared_ptr<const LanguagesProviderProtocol> m_languagesProvider;
};

} // namespace quillary
