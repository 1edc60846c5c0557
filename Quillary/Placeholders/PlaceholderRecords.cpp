#include "Quillary/Placeholders/PlaceholderRecords.h"

#include "Platform/Text/DateFormat.h"

namespace quillary {

namespace {

const QString dayPattern = QStringLiteral("yyyy-MM-dd");

// The machine form in UTC, where every midnight exists; a day is its own UTC midnight.
const std::optional<platform::DateFormat> &dayFormat()
{
    static const std::optional<platform::DateFormat> format
        = platform::DateFormat::posix(dayPattern);
    return format;
}

} // namespace

QString calendarDayText(const QDate &day)
{
    if (!day.isValid() || !dayFormat()) {
        return QString();
    }
    return dayFormat()->format(day.startOfDay(QTimeZone::utc()));
}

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

QString PlaceholderFilledInputData::submittedValue() const
{
    return configuration.kind() == FormField::Kind::datePicker ? calendarDayText(date) : value;
}

PlaceholderData PlaceholderData::fromDecoded(const DecodedPlaceholderInputs &decoded,
                                             const QDateTime &now)
{
    const QDate today = now.toLocalTime().date();
    PlaceholderData data {decoded.id, decoded.token, {}};
    data.inputs.reserve(decoded.inputs.size());
    for (const IdentifiedFormField &field : decoded.inputs) {
        data.inputs.push_back(PlaceholderFilledInputData {
            decoded.id, field.fieldId, field.configuration, decoded.encoded,
            field.configuration.initialValue(), today});
    }
    return data;
}

} // namespace quillary
