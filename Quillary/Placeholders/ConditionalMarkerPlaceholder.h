#pragma once

#include "Quillary/Placeholders/BasePlaceholder.h"

namespace quillary {

// A marker of a conditional block ("else", "endif"; the base of "if" and "elseif"). The
// conditional engine interprets the markers; one still in the text afterwards resolves to "".
class ConditionalMarkerPlaceholder : public BasePlaceholder
{
public:
    explicit ConditionalMarkerPlaceholder(QString markerToken, PlaceholderMarkers markers = {});

    const QString &markerToken() const { return m_markerToken; }

    QString token() const override { return m_markerToken; }
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    QString defaultValue(const QString &fieldId) const override;
    // "{@if|Size == 2@}" is titled "if Size == 2".
    QString title(const QString &encoded) const override;
    void resolve(const QString &encoded, PlaceholderCompletion completion) const override;
    void resolve(const QString &encoded, const PlaceholderParameters &inputs,
                 PlaceholderCompletion completion) const override;

protected:
    // The condition as a token writes it: trimmed, "|" escaped.
    static QString encodedCondition(const PlaceholderValues &values, const QString &fieldId);

private:
    QString m_markerToken;
};

// "if": inserts a whole block skeleton; U+E000 marks where the editor puts the selection.
class IfPlaceholder : public ConditionalMarkerPlaceholder
{
public:
    explicit IfPlaceholder(PlaceholderMarkers markers = {});

    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    void validate(const PlaceholderValues &values) const override;
    QString encode(const PlaceholderValues &values) const override;
};

class ElseIfPlaceholder : public ConditionalMarkerPlaceholder
{
public:
    explicit ElseIfPlaceholder(PlaceholderMarkers markers = {});

    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    void validate(const PlaceholderValues &values) const override;
    QString encode(const PlaceholderValues &values) const override;
};

} // namespace quillary
