/*
 * Keeps a counter inside the template text: expansion inserts the first number as it is written,
 * and the update after use rewrites each readable token with the sum of its two numbers. A token
 * with initial value 5 and step 2 inserts 5 and is left holding 7 and 2. Validation throws on
 * unreadable numbers, while the update after use leaves such tokens alone, so one bad token does
 * not stop the others from advancing.
 */
#include "Quillary/Placeholders/AutoIncNumberPlaceholder.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/DecimalInteger.h"
#include "Quillary/Placeholders/PlaceholderRegex.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"
#include "Quillary/Placeholders/RichTextEncoding.h"

#include <stdexcept>

namespace quillary {

namespace {

const QString initialValueKey = QStringLiteral("initialValue");
const QString stepKey = QStringLiteral("step");

// A missing parameter and one that does not parse both give none, so callers cannot tell the two
// apart.
std::optional<qint64> number(const PlaceholderParameters &parameters, const QString &key)
{
    const std::optional<QString> text = parameterValue(parameters, key, true);
    return text ? parseDecimalInteger(*text) : std::nullopt;
}

// An absent value passes; the message is thrown for text that is present but is not a 64-bit whole
// number.
void requireNumber(const PlaceholderValues &values, const QString &key, const QString &message)
{
    const std::optional<QString> text = parameterValue(values, key, true);
    if (text && !parseDecimalInteger(*text)) {
        throw PlaceholderValidationError(message);
    }
}

} // namespace

AutoIncNumberPlaceholder::AutoIncNumberPlaceholder(PlaceholderMarkers markers)
    : BasePlaceholder(std::move(markers))
{ }

FormFields AutoIncNumberPlaceholder::configurationFields(const std::optional<QStringList> &) const
{
    namespace s = LocalizedStrings::placeholder::autoIncrementingNumber::params;
    return {{initialValueKey,
             FormField::textField({s::initialValue::placeholder(), s::initialValue::defaultValue(),
                                   QString(), std::nullopt, false})},
            {stepKey,
             FormField::textField({s::step::placeholder(), s::step::defaultValue(), QString(),
                                   std::nullopt, false})}};
}

QString AutoIncNumberPlaceholder::defaultValue(const QString &fieldId) const
{
    return fieldId == initialValueKey || fieldId == stepKey ? QStringLiteral("1") : QString();
}

// The text is not parsed here, so a value that is not a number is still shown and inserted as
// written; the error string stands in for a missing one.
QString AutoIncNumberPlaceholder::title(const QString &encoded) const
{
    return parameterValue(parameters(encoded), initialValueKey, true).value_or(errorString());
}

void AutoIncNumberPlaceholder::validate(const PlaceholderValues &values) const
{
    namespace s = LocalizedStrings::placeholder::autoIncrementingNumber::params;
    requireNumber(values, initialValueKey, s::initialValue::notANumber());
    requireNumber(values, stepKey, s::step::notANumber());
}

void AutoIncNumberPlaceholder::resolve(const QString &encoded,
                                       PlaceholderCompletion completion) const
{
    // The answer is given before this call returns, so callers must be ready for their completion
    // to run inside it.
    completion(title(encoded));
}

std::optional<QString>
AutoIncNumberPlaceholder::updatedTemplateAfterUse(const QString &templateText,
                                                  bool isRichText) const
{
    std::optional<platform::AttributedString> attributed;
    if (isRichText) {
        // When decoding fails, this stays empty and the template is handled, and returned, as
        // plain text.
        attributed = decodeRichText(templateText);
    }
    // For rich text the search runs over its characters alone, so the match ranges can be used on
    // both copies.
    QString working = attributed ? attributed->string() : templateText;

    const std::optional<PlaceholderPattern> regex = placeholderRegex({token()});
    if (!regex) {
        return std::nullopt;
    }
    const std::vector<platform::RegexMatch> matches = regex->allMatches(working);
    if (matches.empty()) {
        return std::nullopt;
    }
    // From the last token to the first, so the ranges of the earlier ones stay valid.
    for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
        const platform::TextRange range = match->range();
        if (range.end() > working.size()) {
            continue;
        }
        const QString replacement = advanced(match->captured());
        // Both copies get the same replacement over the same range; if one were skipped, their
        // positions would no longer agree.
        working.replace(range.start, range.length, replacement);
        if (attributed) {
            attributed->replace(range, replacement);
        }
    }
    if (!attributed) {
        return working;
    }
    // Plain text in place of the rich template would lose its formatting and attachments.
    if (std::optional<QString> encoded = encodeRichText(*attributed)) {
        return encoded;
    }
    throw std::runtime_error("the rich text template cannot be encoded again");
}

QString AutoIncNumberPlaceholder::advanced(const QString &encoded) const
{
    const PlaceholderParameters parameters = this->parameters(encoded);
    const std::optional<qint64> initialValue = number(parameters, initialValueKey);
    const std::optional<qint64> step = number(parameters, stepKey);
    if (!initialValue || !step) {
        return encoded;
    }
    qint64 next = 0;
    // The builtin returns true when the sum does not fit. With 9223372036854775807 and step 1 the
    // token is kept, so the next expansion inserts the same number again. A negative step counts
    // down.
    if (__builtin_add_overflow(*initialValue, *step, &next)) {
        AppLogger::placeholders().warning(
            QStringLiteral("Auto-incrementing number would leave the 64-bit range; the "
                           "placeholder is left unchanged"));
        return encoded;
    }
    // The step is written back with the new number, because the token is built afresh from these
    // two parameters.
    return encode({{QString(), initialValueKey, QString::number(next)},
                   {QString(), stepKey, QString::number(*step)}});
}

} // namespace quillary
