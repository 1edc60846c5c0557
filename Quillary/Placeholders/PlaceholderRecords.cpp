#include "Quillary/Placeholders/PlaceholderRecords.h"

#include "Platform/Text/DateFormat.h"

namespace quillary {

namespace {

const QString dayPattern = QStringLiteral("yyyy-MM-dd");

// The machine form read in UTC, where every midnight exists; a day is its own UTC midnight.
const std::optional<platform::DateFormat> &dayFormat()
{
    static const std::optional<platform::DateFormat> format
        = platform::DateFormat::posix(dayPattern);
    return format;
}

} // namespace

std::optional<QDate> calendarDay(const QString &text)
{
    if (!dayFormat()) {
        return std::nullopt;
    }
    const std::optional<QDateTime> parsed = dayFormat()->parse(text);
    if (!parsed) {
        return std::nullopt;
    }
    return parsed->toUTC().date();
}

PlaceholderData PlaceholderData::fromDecoded(const DecodedPlaceholderInputs &decoded,
                                             const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    PlaceholderData data {decoded.id, decoded.token, {}};
    data.inputs.reserve(decoded.inputs.size());
    for (const IdentifiedFormField &field : decoded.inputs) {
        data.inputs.push_back(PlaceholderFilledInputData {
            decoded.id, field.fieldId, field.configuration, decoded.encoded,
            field.configuration.initialValue(), local});
    }
    return data;
}

} // namespace quillary
