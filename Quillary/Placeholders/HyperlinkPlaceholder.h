#pragma once

#include "Quillary/Placeholders/BasePlaceholder.h"

namespace quillary {

// "hyperlink": the author names the link, the user enters the address when filling. The value is
// a HyperlinkResolvedData as JSON, which the resolver writes as a link.
class HyperlinkPlaceholder final : public BasePlaceholder
{
public:
    explicit HyperlinkPlaceholder(PlaceholderMarkers markers = {});

    QString token() const override;
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    FormFields inputFields(const QString &encoded) const override;
    QString defaultValue(const QString &fieldId) const override;
    void validate(const PlaceholderValues &values) const override;

    // Without input the token stays as written, so the automatic pass never waits for it.
    using BasePlaceholder::resolve;
    // An address without a scheme is taken as a web address: "https://" is put in front.
    void resolve(const QString &encoded, const PlaceholderParameters &inputs,
                 PlaceholderCompletion completion) const override;
};

} // namespace quillary
