/*
 * Offers, checks, names and resolves references that repeat the value of another input of the
 * template. resolveVariableReferences drives the work: for each variable it finds the references
 * carrying its name, has resolve transform the value, and lets insertValue write the result into
 * the working text. The text therefore shrinks by one distinct reference per round until no match
 * is left.
 */
#include "Quillary/Placeholders/VariableReferencePlaceholder.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/PlaceholderRegex.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"
#include "Quillary/Placeholders/ShortTitle.h"
#include "Quillary/Placeholders/TextOccurrences.h"

namespace quillary {

namespace {

// These keys are both the ids of the form fields and the names under which parameterValue looks
// the parameters up, so the two uses must stay the same.
const QString variableKey = QStringLiteral("variable");
const QString transformationKey = QStringLiteral("transformation");

} // namespace

VariableReferencePlaceholder::VariableReferencePlaceholder(PlaceholderMarkers markers)
    : BasePlaceholder(std::move(markers))
{ }

std::vector<TextTransformation> VariableReferencePlaceholder::offeredTransformations()
{
    std::vector<TextTransformation> offered;
    for (const TextTransformation transformation : textTransformation::allCases()) {
        if (transformation != TextTransformation::removeEmptyLines) {
            offered.push_back(transformation);
        }
    }
    return offered;
}

FormFields
VariableReferencePlaceholder::configurationFields(const std::optional<QStringList> &) const
{
    namespace s = LocalizedStrings::placeholder::variableReference::params::variable;
    QStringList titles;
    for (const TextTransformation transformation : offeredTransformations()) {
        titles.append(textTransformation::title(transformation));
    }
    return {{variableKey,
             FormField::textField({s::title(), s::help(), QString(), std::nullopt, false})},
            {transformationKey,
             FormField::comboBox({LocalizedStrings::textTransformation::title(), QString(), titles,
                                  true, textTransformation::title(TextTransformation::none),
                                  std::nullopt})}};
}

QString VariableReferencePlaceholder::defaultValue(const QString &fieldId) const
{
    return fieldId == transformationKey ? textTransformation::title(TextTransformation::none)
                                        : QString();
}

void VariableReferencePlaceholder::validate(const PlaceholderValues &values) const
{
    // A form without a usable name stops here with an exception, so a reference that names nothing
    // is not accepted.
    if (!parameterValue(values, variableKey, true)) {
        throw PlaceholderValidationError(
            LocalizedStrings::placeholder::variableReference::params::variable::missing());
    }
}

TextTransformation VariableReferencePlaceholder::transformation(const QString &encoded) const
{
    // The title may have been typed by hand, so a token can name the one transformation that the
    // form does not offer. It is then treated as `none`, which keeps the title and the resolved
    // text in step with offeredTransformations.
    const TextTransformation named = textTransformation::fromTitle(
        parameterValue(parameters(encoded), transformationKey, true));
    return named == TextTransformation::removeEmptyLines ? TextTransformation::none : named;
}

QString VariableReferencePlaceholder::title(const QString &encoded) const
{
    const QString name = shortTitle(
        parameterValue(parameters(encoded), variableKey, true).value_or(QString()), 30, 27);
    const TextTransformation chosen = transformation(encoded);
    if (chosen == TextTransformation::none) {
        return name;
    }
    return name + QLatin1Char(':') + textTransformation::title(chosen);
}

void VariableReferencePlaceholder::resolve(const QString &encoded,
                                           const PlaceholderParameters &inputs,
                                           PlaceholderCompletion completion) const
{
    const QString value = inputs.value(variableValueKey);
    // The completion is called exactly once on either path and before this method returns;
    // resolveVariableReferences depends on that. The marker is inserted untransformed.
    if (value.isEmpty()) {
        completion(missingVariableMarker);
        return;
    }
    completion(textTransformation::apply(transformation(encoded), value));
}

QString VariableReferencePlaceholder::resolveVariableReferences(
    const QString &text, platform::AttributedString *attributedText,
    const std::vector<ResolvedTextVariable> &variables)
{
    if (!text.contains(QStringLiteral("{@variable-reference")) || variables.empty()) {
        return text;
    }
    static const VariableReferencePlaceholder reader;
    QString working = text;
    for (const ResolvedTextVariable &variable : variables) {
        // The first piece is the token and the second its first parameter, the name. An input with
        // fewer than two pieces has no name to refer to and is passed over.
        const QStringList pieces = splitPlaceholderComponents(variable.encoded, variable.token);
        if (pieces.size() < 2) {
            continue;
        }
        const QString &name = pieces.at(1);
        // The bars make the name match as a whole parameter, so "City" does not match a reference
        // to "City2". Escaping makes a name such as "a.b" match literally.
        const std::optional<PlaceholderPattern> regex = placeholderRegex(
            {reader.token()},
            platform::Regex::escapedPattern(QLatin1Char('|') + name + QLatin1Char('|')));
        if (!regex) {
            continue;
        }
        int counter = 0;
        // The search starts afresh each round because the previous round changed the text. One
        // round replaces every occurrence of the same encoded reference, so the counter counts
        // rounds, not occurrences.
        while (const std::optional<platform::RegexMatch> match = regex->firstMatch(working)) {
            // After 200 replacements a further match is logged and ends the work for this
            // variable; the next variable still gets its turn. This bounds the loop if a
            // replacement leaves its reference in place.
            if (counter == maximumIterations) {
                AppLogger::placeholders().error(
                    QStringLiteral("Too many iterations while resolving variable reference"), true);
                break;
            }
            const QString encoded = match->captured();
            reader.resolve(encoded, {{variableValueKey, variable.value}},
                           [&](const QString &value) {
                               insertValue(value, working, encoded, attributedText);
                           });
            ++counter;
        }
    }
    return working;
}

void VariableReferencePlaceholder::insertValue(const QString &value, QString &workingText,
                                               const QString &encoded,
                                               platform::AttributedString *attributedText)
{
    // Defusing comes after the transformation, so it covers the text that is really inserted: a
    // value "{@note" goes in as "{ @note".
    replaceOccurrences(workingText, encoded, defusedValue(value), attributedText);
}

} // namespace quillary
