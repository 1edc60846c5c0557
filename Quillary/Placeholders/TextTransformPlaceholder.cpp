/*
 * Applies a text transformation named in the token to the currently selected text. The selection
 * comes from a callback installed through setSelectedText and is asked for at each resolve. Both
 * title and resolve go through transformation(), so the title shown is that of the change applied.
 */
#include "Quillary/Placeholders/TextTransformPlaceholder.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/TransformationField.h"

namespace quillary {

TextTransformPlaceholder::TextTransformPlaceholder(PlaceholderMarkers markers)
    : BasePlaceholder(std::move(markers))
{ }

FormFields TextTransformPlaceholder::configurationFields(const std::optional<QStringList> &) const
{
    // "none" is not offered, since transformation() would turn it into upper case. The preselected
    // title is upper case as well, in line with that fallback.
    QStringList titles;
    for (const TextTransformation transformation : textTransformation::allCases()) {
        if (transformation != TextTransformation::none) {
            titles.append(textTransformation::title(transformation));
        }
    }
    return {
        {TransformationField::fieldId,
         FormField::comboBox(
             {LocalizedStrings::placeholder::textTransform::params::transformation::placeholder(),
              QString(), titles, false, textTransformation::title(TextTransformation::upperCase),
              std::nullopt})}};
}

QString TextTransformPlaceholder::defaultValue(const QString &) const
{
    return QString();
}

QString TextTransformPlaceholder::title(const QString &encoded) const
{
    return QStringLiteral("Transformation - ") + textTransformation::title(transformation(encoded));
}

void TextTransformPlaceholder::resolve(const QString &encoded,
                                       PlaceholderCompletion completion) const
{
    const TextTransformation chosen = transformation(encoded);
    const std::optional<QString> selection = m_selectedText.selection();
    // A missing selection completes with the error text, while one that is present but empty goes
    // to apply, which returns it unchanged.
    if (!selection) {
        completion(noSelectionError());
        return;
    }
    completion(textTransformation::apply(chosen, *selection));
}

void TextTransformPlaceholder::setSelectedText(std::function<std::optional<QString>()> selectedText)
{
    m_selectedText.set(std::move(selectedText));
}

std::function<std::optional<QString>()> TextTransformPlaceholder::selectedText() const
{
    return m_selectedText.get();
}

TextTransformation TextTransformPlaceholder::transformation(const QString &encoded) const
{
    const TextTransformation named = TransformationField::transformation(parameters(encoded));
    // "none" also stands for a name that was not recognised, so both cases end in upper case here.
    return named == TextTransformation::none ? TextTransformation::upperCase : named;
}

} // namespace quillary
