#pragma once

#include "Quillary/Editor/FormField.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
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

// A picked day travels from the fill form to the date placeholder as "yyyy-MM-dd": a calendar
// day, read without any time zone, so it is the day the user picked wherever the clock stands.
// Reading is strict; anything else gives nothing.
std::optional<QDate> calendarDay(const QString &text);

// One field of one occurrence with its current value, as the fill form holds it.
struct PlaceholderFilledInputData
{
    QString placeholderId;
    QString fieldId;
    FormField configuration;
    QString encoded;
    QString value;
    // The moment a date field shows, on the local clock: the day the user sees is its date().
    QDateTime date;
};

// One occurrence as the fill form holds it.
struct PlaceholderData
{
    QString id;
    QString token;
    std::vector<PlaceholderFilledInputData> inputs;

    // Each input starts with its field's initial value and `now` on the local clock, so a date
    // starts on the user's day, not on the day in UTC.
    static PlaceholderData fromDecoded(const DecodedPlaceholderInputs &decoded,
                                       const QDateTime &now = QDateTime::currentDateTime());
};

} // namespace quillary
