#pragma once

#include "Quillary/Placeholders/BasePlaceholder.h"
#include "Quillary/Placeholders/ResolvedTextVariable.h"
#include "Quillary/Placeholders/TextTransformation.h"

#include "Platform/RichText/AttributedString.h"

namespace quillary {

// "variable-reference": repeats the value the user gave the input placeholder of the same
// template whose title is the reference's first parameter, optionally transformed. References
// are replaced over the whole text once the inputs have their values, never one at a time.
class VariableReferencePlaceholder : public BasePlaceholder
{
public:
    static constexpr int maximumIterations = 200;
    static inline const QString missingVariableMarker = QStringLiteral("#MISSING VARIABLE#");
    // The key of the only input the resolve reads.
    static inline const QString variableValueKey = QStringLiteral("variableValue");

    explicit VariableReferencePlaceholder(PlaceholderMarkers markers = {});

    QString token() const override { return QStringLiteral("variable-reference"); }
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    QString defaultValue(const QString &fieldId) const override;
    // The variable's name is required.
    void validate(const PlaceholderValues &values) const override;
    // The name (cut after 30 characters), then ":" and the transformation's title unless it is
    // none.
    QString title(const QString &encoded) const override;
    // The "variableValue" input transformed; the missing-variable marker when it is empty.
    void resolve(const QString &encoded, const PlaceholderParameters &inputs,
                 PlaceholderCompletion completion) const override;

    // The transformation the token names among the offered ones; none otherwise.
    TextTransformation transformation(const QString &encoded) const;
    // Every transformation but the removal of empty lines, in their order.
    static std::vector<TextTransformation> offeredTransformations();

    // Replaces the references to every variable by its value, in the list's order; the first
    // variable of a name wins. The attributed text, when given, is changed in place too.
    static QString resolveVariableReferences(const QString &text,
                                             platform::AttributedString *attributedText,
                                             const std::vector<ResolvedTextVariable> &variables);
    // Puts a value in place of every occurrence of one reference. "{@" in the value becomes
    // "{ @", so what the user typed is never read as a token.
    static void insertValue(const QString &value, QString &workingText, const QString &encoded,
                            platform::AttributedString *attributedText);
};

} // namespace quillary
