#pragma once

#include "Quillary/Placeholders/BasePlaceholder.h"

namespace quillary {

// What "text" and "multi-line text" share: a title for the field, an optional default text, and
// the entered text as the value. The multi-line kind keeps line breaks of its default as "\n" in
// the token and turns them back into line feeds for the field and the result.
class TextInputPlaceholder : public BasePlaceholder
{
public:
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    QString defaultValue(const QString &fieldId) const override;
    // A default left blank is left out of the token.
    bool shouldEncode(const QString &fieldId, const QString &value,
                      const PlaceholderValues &values) const override;
    // A default keeps its spaces.
    bool trimsValue(const QString &fieldId) const override;
    FormFields inputFields(const QString &encoded) const override;
    void validate(const PlaceholderValues &values) const override;

    // Without input the token stays as written.
    using BasePlaceholder::resolve;
    // The "value" input as entered, spaces kept; "" when there is none.
    void resolve(const QString &encoded, const PlaceholderParameters &inputs,
                 PlaceholderCompletion completion) const override;

protected:
    enum class Lines { single, multiple };
    TextInputPlaceholder(Lines lines, PlaceholderMarkers markers);

    bool isMultiline() const { return m_lines == Lines::multiple; }

private:
    Lines m_lines;
};

} // namespace quillary
