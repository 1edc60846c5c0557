#pragma once

#include <QString>

#include <optional>

namespace quillary {

// The shift of a calculated date or time: one to three terms of an optional sign, digits and a
// unit letter ("+1d", "1y -6m +3d", "90m"), each unit at most once, spaces anywhere; "0" alone is
// no shift. The three unit letters are given largest first ("ymd" for dates, "hms" for times).
class CalculatedOffset
{
public:
    explicit CalculatedOffset(QString units);

    // Whether the text is written as the form asks.
    bool isValid(const QString &text) const;
    // The amount of one unit: the first term with that letter, or nothing when there is none or
    // its number does not fit 64 bits. The grammar is not checked here, so an offset that fails
    // validation still shifts by the terms it holds.
    static std::optional<qint64> amount(const QString &text, QChar unit);

private:
    QString m_units;
};

} // namespace quillary
