/*
 * Describes, checks and resolves a token that carries a slot number and, optionally, a text
 * transformation. The form methods supply the fields and their defaults, validate() checks entered
 * values, and resolve() reads the slot again from the encoded token without relying on an earlier
 * validate(). Slot 1 ends in the same clipboardText() call as the plain clipboard placeholder, so
 * both give the same text for the same board.
 */
#include "Quillary/Placeholders/ClipboardHistoryPlaceholder.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/DecimalInteger.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"
#include "Quillary/Placeholders/TransformationField.h"

namespace quillary {

namespace {

const QString slotNumberKey = QStringLiteral("slotNumber");

} // namespace

ClipboardHistoryPlaceholder::ClipboardHistoryPlaceholder(
    ClipboardContentPlaceholder::PasteboardSource pasteboard, PlaceholderMarkers markers)
    : BasePlaceholder(std::move(markers))
    , m_pasteboard(std::move(pasteboard))
{ }

FormFields
ClipboardHistoryPlaceholder::configurationFields(const std::optional<QStringList> &values) const
{
    namespace s = LocalizedStrings::placeholder::clipboardHistory::params::slotNumber;
    FormFields fields {{slotNumberKey,
                        FormField::textField({s::placeholder(maximumSlot), QStringLiteral("1"),
                                              QString(), std::nullopt, false})}};
    // The transformation field is offered for a new token (no values) or one with exactly two
    // values. A token with a single value gets the slot field alone.
    if (!values || values->size() == 2) {
        fields.push_back(TransformationField::field());
    }
    return fields;
}

QString ClipboardHistoryPlaceholder::defaultValue(const QString &fieldId) const
{
    if (fieldId == slotNumberKey) {
        return QStringLiteral("1");
    }
    if (fieldId == TransformationField::fieldId) {
        return textTransformation::title(TextTransformation::none);
    }
    return QString();
}

bool ClipboardHistoryPlaceholder::shouldEncode(const QString &fieldId, const QString &value,
                                               const PlaceholderValues &) const
{
    return TransformationField::shouldEncode(fieldId, value);
}

QString ClipboardHistoryPlaceholder::title(const QString &encoded) const
{
    const QString slot
        = parameterValue(parameters(encoded), slotNumberKey, true).value_or(QStringLiteral("?"));
    return LocalizedStrings::placeholder::clipboardHistory::label() + QStringLiteral(" (#") + slot
        + QLatin1Char(')');
}

void ClipboardHistoryPlaceholder::validate(const PlaceholderValues &values) const
{
    const std::optional<QString> slot = parameterValue(values, slotNumberKey, true);
    // A missing slot passes here, although resolve() answers it with missingSlotMarker.
    if (!slot) {
        return;
    }
    const std::optional<qint64> number = parseDecimalInteger(*slot);
    // The accepted range is wider than what resolve() can serve: "3" passes here and later gives
    // onlySlotOneMarker, while "0", "11" and text that does not parse as a number throw.
    if (!number || *number < 1 || *number > maximumSlot) {
        throw PlaceholderValidationError(
            LocalizedStrings::placeholder::clipboardHistory::params::slotNumber::invalidSlot(
                maximumSlot));
    }
}

void ClipboardHistoryPlaceholder::resolve(const QString &encoded,
                                          PlaceholderCompletion completion) const
{
    const PlaceholderParameters parameters = this->parameters(encoded);
    const std::optional<QString> slot = parameterValue(parameters, slotNumberKey, true);
    // An absent slot and an unparsable one both end up as no number, so they share one marker.
    const std::optional<qint64> number = slot ? parseDecimalInteger(*slot) : std::nullopt;
    if (!number) {
        completion(missingSlotMarker);
        return;
    }
    if (*number != 1) {
        completion(onlySlotOneMarker);
        return;
    }
    // The pasteboard source is called only on this path; the marker paths above finish without
    // touching the board.
    completion(ClipboardContentPlaceholder::clipboardText(
        m_pasteboard(), TransformationField::transformation(parameters), noTextInClipboardError()));
}

} // namespace quillary
