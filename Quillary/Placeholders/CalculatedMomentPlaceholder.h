#pragma once

#include "Platform/Text/DateFormat.h"
#include "Quillary/Foundation/DateProviderProtocol.h"
#include "Quillary/Placeholders/BasePlaceholder.h"
#include "Quillary/Placeholders/CalculatedOffset.h"

#include <memory>

namespace quillary {

// What the calculated date and the calculated time share: the current moment shifted by the
// token's offset and printed with its pattern. The value is computed anew on every call, and the
// title shows it too. Anything missing or out of range gives the error marker.
class CalculatedMomentPlaceholder : public BasePlaceholder
{
public:
    // Refuses an offset the form must not write; an empty one is written as "0".
    void validate(const PlaceholderValues &values) const override;
    QString title(const QString &encoded) const override;
    void resolve(const QString &encoded, PlaceholderCompletion completion) const override;
    using BasePlaceholder::resolve;
    // The fields never depend on the values, so a token is read by their ids alone; listing the
    // fields would look up the name of every language for each token.
    PlaceholderParameters parameters(const QString &encoded) const override;

protected:
    CalculatedMomentPlaceholder(std::shared_ptr<const DateProviderProtocol> dateProvider,
                                QString units, PlaceholderMarkers markers);

    // The printer for the token's pattern, or nothing when the token lacks what it needs.
    virtual std::optional<platform::DateFormat> formatter(const PlaceholderParameters &parameters,
                                                          const QString &pattern) const = 0;
    // The moment moved by the offset's terms; nothing when it leaves the range dates can have.
    virtual std::optional<QDateTime> shifted(const QDateTime &now, const QString &offset) const = 0;
    virtual QString invalidOffsetMessage() const = 0;
    // The ids of configurationFields, in order.
    virtual QStringList parameterIds() const = 0;

    // The "offset" and "format" text fields, each with its title and help.
    static FormFields offsetAndFormatFields(const QString &offsetTitle, const QString &offsetHelp,
                                            const QString &formatTitle, const QString &formatHelp);
    // The instants the date formatter can print.
    static bool isInRange(qint64 millisecondsSinceEpoch);

private:
    QString value(const QString &encoded) const;

    std::shared_ptr<const DateProviderProtocol> m_dateProvider;
    CalculatedOffset m_offset;
};

} // namespace quillary
