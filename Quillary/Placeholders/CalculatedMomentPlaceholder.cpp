#include "Quillary/Placeholders/CalculatedMomentPlaceholder.h"

#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"

namespace quillary {

namespace {

const QString offsetKey = QStringLiteral("offset");
const QString formatKey = QStringLiteral("format");

// The limits of the date formatter's calendar, about 5.8 million years either side of 1970.
constexpr qint64 maximumMilliseconds = 183882168921600000LL;

} // namespace

CalculatedMomentPlaceholder::CalculatedMomentPlaceholder(
    std::shared_ptr<const DateProviderProtocol> dateProvider, QString units,
    PlaceholderMarkers markers)
    : BasePlaceholder(std::move(markers))
    , m_dateProvider(std::move(dateProvider))
    , m_offset(std::move(units))
{ }

void CalculatedMomentPlaceholder::validate(const PlaceholderValues &values) const
{
    const std::optional<QString> offset = parameterValue(values, offsetKey, true);
    if (offset && !m_offset.isValid(*offset)) {
        throw PlaceholderValidationError(invalidOffsetMessage());
    }
}

QString CalculatedMomentPlaceholder::title(const QString &encoded) const
{
    return value(encoded);
}

void CalculatedMomentPlaceholder::resolve(const QString &encoded,
                                          PlaceholderCompletion completion) const
{
    completion(value(encoded));
}

PlaceholderParameters CalculatedMomentPlaceholder::parameters(const QString &encoded) const
{
    return parametersOf(splitPlaceholderComponents(encoded, token()), parameterIds());
}

FormFields CalculatedMomentPlaceholder::offsetAndFormatFields(const QString &offsetTitle,
                                                              const QString &offsetHelp,
                                                              const QString &formatTitle,
                                                              const QString &formatHelp)
{
    return {
        {offsetKey,
         FormField::textField({offsetTitle, offsetHelp, QString(), std::nullopt, false})},
        {formatKey,
         FormField::textField({formatTitle, formatHelp, QString(), std::nullopt, false})},
    };
}

bool CalculatedMomentPlaceholder::isInRange(qint64 millisecondsSinceEpoch)
{
    return millisecondsSinceEpoch >= -maximumMilliseconds
        && millisecondsSinceEpoch <= maximumMilliseconds;
}

QString CalculatedMomentPlaceholder::value(const QString &encoded) const
{
    const PlaceholderParameters parameters = this->parameters(encoded);
    const std::optional<QString> offset = parameterValue(parameters, offsetKey, true);
    const std::optional<QString> pattern = parameterValue(parameters, formatKey, true);
    if (!offset || !pattern) {
        return errorString();
    }
    const std::optional<platform::DateFormat> printer = formatter(parameters, *pattern);
    if (!printer) {
        return errorString();
    }
    const std::optional<QDateTime> moment
        = shifted(m_dateProvider->currentDate(), QString(*offset).remove(QLatin1Char(' ')));
    if (!moment || !moment->isValid()) {
        return errorString();
    }
    const QString text = printer->format(*moment);
    return trimmedNonEmpty(text) ? text : errorString();
}

} // namespace quillary
