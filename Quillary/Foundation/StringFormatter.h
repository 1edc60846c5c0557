#pragma once

#include "Quillary/Foundation/FormatArgument.h"

#include <QList>
#include <QString>

namespace quillary {

// Formats the texts of the strings table. It knows "%%", "%@", "%d", "%i", "%ld", "%lld" and their
// positional forms ("%2$@", "%1$lld"); a translation is outside input, so anything else (an unknown
// conversion, a conversion without an argument of its kind) is printed as written, arguments that
// no conversion uses are left out, and nothing is ever read beyond the given arguments.
class StringFormatter
{
public:
    struct Segment
    {
        bool isConversion = false;
        QString text; // the literal text, or the conversion as written
        int argumentIndex = -1; // 0-based, for a conversion
        FormatArgument::Kind kind = FormatArgument::Kind::text;
        bool isPositional = false;
    };

    // Splits a format into literal runs and conversions. "%%" becomes a literal "%"; anything that
    // is not a known conversion stays literal.
    static QList<Segment> parse(const QString &format);

    static QString format(const QString &format, const QList<FormatArgument> &arguments = {});
};

} // namespace quillary
