#include "Quillary/Placeholders/PlaceholderRecords.h"

namespace quillary {

PlaceholderData PlaceholderData::fromDecoded(const DecodedPlaceholderInputs &decoded,
                                             const QDateTime &now)
{
    PlaceholderData data {decoded.id, decoded.token, {}};
    data.inputs.reserve(decoded.inputs.size());
    for (const IdentifiedFormField &field : decoded.inputs) {
        data.inputs.push_back(PlaceholderFilledInputData {decoded.id, field.fieldId,
                                                          field.configuration, decoded.encoded,
                                                          field.configuration.initialValue(), now});
    }
    return data;
}

} // namespace quillary
