#pragma once

#include "Quillary/Placeholders/BasePlaceholder.h"

namespace quillary {

// "multiselect": the user picks any number of the token's values; the chosen ones are joined
// with a separator or laid out as a list. The token names the separator by its localized title.
class MultiselectPlaceholder final : public BasePlaceholder
{
public:
    explicit MultiselectPlaceholder(PlaceholderMarkers markers = {});

    QString token() const override;
    // The custom separator is written when given, or to keep the preselection in fifth place.
    bool shouldEncode(const QString &fieldId, const QString &value,
                      const PlaceholderValues &values) const override;
    // A custom separator such as " / " keeps its spaces.
    bool trimsValue(const QString &fieldId) const override;
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    FormFields inputFields(const QString &encoded) const override;
    QString defaultValue(const QString &fieldId) const override;
    void validate(const PlaceholderValues &values) const override;

    using BasePlaceholder::resolve;
    // "selectedValues" holds 0-based indexes joined with ",".
    void resolve(const QString &encoded, const PlaceholderParameters &inputs,
                 PlaceholderCompletion completion) const override;

private:
    enum class Separator {
        empty,
        newLine,
        comma,
        space,
        tab,
        customSeparator,
        bulletList,
        numberedList,
        dashList,
        abcList,
        customList,
    };
    static QString separatorTitle(Separator separator);
    // The case whose title equals the text ignoring case.
    static std::optional<Separator> separatorNamed(const QString &title);
    static QString joined(const QStringList &items, Separator separator, const QString &custom);
};

} // namespace quillary
