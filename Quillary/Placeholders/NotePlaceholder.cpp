#include "Quillary/Placeholders/NotePlaceholder.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"
#include "Quillary/Placeholders/ShortTitle.h"

namespace quillary {

namespace {

const QString noteKey = QStringLiteral("note");

} // namespace

NotePlaceholder::NotePlaceholder(PlaceholderMarkers markers)
    : SilentPlaceholder(std::move(markers))
{ }

FormFields NotePlaceholder::configurationFields(const std::optional<QStringList> &values) const
{
    const QString value = values && !values->isEmpty() ? values->first() : QString();
    return {{noteKey,
             FormField::textField({LocalizedStrings::placeholder::note::params::note::placeholder(),
                                   QString(), value, std::nullopt, false})}};
}

QString NotePlaceholder::title(const QString &encoded) const
{
    const QString note = parameterValue(parameters(encoded), noteKey, true).value_or(QString());
    return shortTitle(note, maximumTitleCharacters, maximumTitleCharacters);
}

void NotePlaceholder::validate(const PlaceholderValues &values) const
{
    if (!parameterValue(values, noteKey, true)) {
        throw PlaceholderValidationError(
            LocalizedStrings::placeholder::note::params::note::missing());
    }
}

} // namespace quillary
