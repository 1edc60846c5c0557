#pragma once

#include "Quillary/Placeholders/CalculatedMomentPlaceholder.h"

namespace quillary {

// "calculated-time": now moved by hours, minutes and seconds, printed with a pattern in the
// user's own locale, "{@calculated-time|+90m|HH:mm@}". Amounts carry over: "90m" is an hour and a
// half, and past midnight the clock wraps to the next day.
class CalculatedTimePlaceholder final : public CalculatedMomentPlaceholder
{
public:
    explicit CalculatedTimePlaceholder(std::shared_ptr<const DateProviderProtocol> dateProvider,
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
};

} // namespace quillary
