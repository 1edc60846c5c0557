#pragma once

#include "Quillary/Placeholders/BasePlaceholder.h"
#include "Quillary/Placeholders/SelectedTextSource.h"

namespace quillary {

// "selection-content": the selected text, optionally transformed; blank text counts as no
// selection. "selected-text" (SelectedTextPlaceholder) is the same kind under another name.
class SelectionContentPlaceholder : public BasePlaceholder, public SelectedTextDependent
{
public:
    explicit SelectionContentPlaceholder(PlaceholderMarkers markers = {});

    QString token() const override { return m_token; }
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    QString defaultValue(const QString &fieldId) const override;
    bool shouldEncode(const QString &fieldId, const QString &value,
                      const PlaceholderValues &values) const override;
    // The kind's label, then " (<transformation>)" unless the transformation is none.
    QString title(const QString &encoded) const override;
    void resolve(const QString &encoded, PlaceholderCompletion completion) const override;

    void setSelectedText(std::function<std::optional<QString>()> selectedText) override;
    std::function<std::optional<QString>()> selectedText() const override;

protected:
    SelectionContentPlaceholder(QString token, PlaceholderMarkers markers);

private:
    QString m_token;
    SelectedTextSource m_selectedText;
};

} // namespace quillary
