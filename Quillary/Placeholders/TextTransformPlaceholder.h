#pragma once

#include "Quillary/Placeholders/BasePlaceholder.h"
#include "Quillary/Placeholders/SelectedTextSource.h"
#include "Quillary/Placeholders/TextTransformation.h"

namespace quillary {

// "text-transform": the selected text in the chosen transformation, which is always applied;
// anything that names no transformation other than none means upper case.
class TextTransformPlaceholder : public BasePlaceholder, public SelectedTextDependent
{
public:
    explicit TextTransformPlaceholder(PlaceholderMarkers markers = {});

    QString token() const override { return QStringLiteral("text-transform"); }
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    QString defaultValue(const QString &fieldId) const override;
    // "Transformation - <title>".
    QString title(const QString &encoded) const override;
    void resolve(const QString &encoded, PlaceholderCompletion completion) const override;

    void setSelectedText(std::function<std::optional<QString>()> selectedText) override;
    std::function<std::optional<QString>()> selectedText() const override;

    TextTransformation transformation(const QString &encoded) const;

private:
    SelectedTextSource m_selectedText;
};

} // namespace quillary
