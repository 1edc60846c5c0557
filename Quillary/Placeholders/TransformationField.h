#pragma once

#include "Quillary/Editor/FormField.h"
#include "Quillary/Placeholders/PlaceholderProtocol.h"
#include "Quillary/Placeholders/TextTransformation.h"

#include <QString>

namespace quillary {

// The optional "transformation" parameter that the clipboard and selection kinds share: an
// editable choice of the transformations' titles, written only when it is not the title of
// `none`. A token stores the title as chosen or typed.
class TransformationField
{
public:
    static inline const QString fieldId = QStringLiteral("transformation");

    static IdentifiedFormField field();
    // False only for the transformation field holding exactly the title of `none`.
    static bool shouldEncode(const QString &fieldId, const QString &value);
    // The transformation the token's parameter names, ignoring case; `none` when absent, blank or
    // unmatched.
    static TextTransformation transformation(const PlaceholderParameters &parameters);
};

} // namespace quillary
