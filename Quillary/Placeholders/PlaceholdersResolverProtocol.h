#pragma once

#include "Quillary/Placeholders/ConditionExpression.h"
#include "Quillary/Placeholders/KeyStroke.h"
#include "Quillary/Placeholders/PlaceholderRecords.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include "Quillary/Placeholders/PlaceholderType.h"

#include "Quillary/Placeholders/PlaceholderPattern.h"

#include <QMap>

#include <functional>
#include <optional>

namespace quillary {

class DispatchQueueProtocol;

// Turns a snippet's template into the finished text. Every caller holds the resolver through
// this interface.
class PlaceholdersResolverProtocol
{
public:
    using Dictionary = QMap<QString, PlaceholderPrototype>;
    // Receives the finished text, on the main queue, exactly once.
    using Completion = std::function<void(const QString &)>;

    virtual ~PlaceholdersResolverProtocol() = default;

    // Kind identifier to prototype.
    virtual Dictionary placeholders() const = 0;
    virtual void setPlaceholders(Dictionary placeholders) = 0;
    // Each prototype under its token; of two with one token the later wins.
    virtual void registerPlaceholders(const std::vector<PlaceholderPrototype> &prototypes) = 0;

    virtual DispatchQueueProtocol &dispatchQueue() const = 0;

    // The tokens of every registered kind but the references; none without such kinds.
    virtual std::optional<PlaceholderPattern> placeholdersRegex() const = 0;
    // The tokens of the kinds that need no input; none when there are none.
    virtual std::optional<PlaceholderPattern> automaticPlaceholdersRegex() const = 0;

    // The occurrences that need input, in order of first appearance; identical tokens once.
    virtual DecodedPlaceholderInputsList decodePlaceholderInputs(const QString &templateText) = 0;
    // The text with its snippet references expanded from the library as it is now.
    virtual QString resolveSnippetReferences(const QString &text, bool isRichText) = 0;

    // The full expansion with the values of the fill form. Returns at once; the work runs on the
    // global queue and on the main queue, and the completion is called on the main queue.
    virtual void resolve(const QString &templateText, bool isRichText,
                         const DecodedPlaceholderInputsList &inputs,
                         const PlaceholderValues &values, Completion completion)
        = 0;
    // The tokens that need no input. Returns at once, from any thread, the main one included;
    // the completion is called on the main queue.
    virtual void resolveAutomaticPlaceholders(const QString &text, bool isRichText,
                                              const PlaceholderPattern &regex,
                                              Completion completion)
        = 0;

    // The template rewritten after use, or none when no placeholder changes it.
    virtual std::optional<QString> updateTemplateAfterUse(const QString &templateText,
                                                          bool isRichText) const = 0;

    // What conditions compare for one input, and its text value where the kind has one.
    virtual QString conditionValue(const QString &input, const QString &encoded,
                                   PlaceholderType type) const = 0;
    virtual std::optional<QString> resolvedValue(const QString &input, const QString &encoded,
                                                 PlaceholderType type) const = 0;
    // The values the conditions see for the fill form's current values, built exactly as the
    // expansion builds them from the resolved inputs.
    virtual ConditionValues formValues(const DecodedPlaceholderInputsList &inputs,
                                       const PlaceholderValues &values) const = 0;
};

} // namespace quillary
