#pragma once

#include "Quillary/Placeholders/SelectedTextSource.h"
#include "Quillary/Placeholders/TransformablePlaceholder.h"

namespace quillary {

// "selection-content": the selected text, optionally transformed; blank text counts as no
// selection. "selected-text" (SelectedTextPlaceholder) is the same kind under another name.
class SelectionContentPlaceholder : public TransformablePlaceholder, public SelectedTextDependent
{
public:
    explicit SelectionContentPlaceholder(PlaceholderMarkers markers = {});

    QString token() const override { return m_token; }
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
