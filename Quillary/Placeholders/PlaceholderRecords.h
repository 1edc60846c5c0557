#pragma once

#include "Quillary/Editor/FormField.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace quillary {

// One occurrence of a template that needs input, as the resolver decodes it. Its id is new each
// time a template is decoded, so the same token twice gives two records.
struct DecodedPlaceholderInputs
{
    QString id;
    QString token;
    QString encoded;
    // Never empty: only occurrences that ask for something get a record.
    FormFields inputs;
};
using DecodedPlaceholderInputsList = std::vector<std::shared_ptr<const DecodedPlaceholderInputs>>;

// One field of one occurrence with its current value, as the fill form holds it.
struct PlaceholderFilledInputData
{
    QString placeholderId;
    QString fieldId;
    FormField configuration;
    QString encoded;
    QString value;
    QDateTime date;
};

// One occurrence as the fill form holds it.
struct PlaceholderData
{
    QString id;
    QString token;
    std::vector<PlaceholderFilledInputData> inputs;

    // Each input starts with its field's initial value and the current date.
    static PlaceholderData fromDecoded(const DecodedPlaceholderInputs &decoded,
                                       const QDateTime &now = QDateTime::currentDateTimeUtc());
};

} // namespace quillary
