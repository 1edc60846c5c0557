#pragma once

#include "Platform/Text/Locale.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace platform {

// Formats and parses dates with Unicode date patterns ("yyyy-MM-dd HH:mm:ss.SSSS", "EEEE d MMMM")
// or with a locale's date and time styles, through ICU.
//
// Machine formats (file names, stored values, logs) should use posix(): the en_US_POSIX locale and
// the Gregorian calendar, so the output never changes with the user's settings. Formats shown to
// people use the user's locale and, unless asked otherwise, that locale's own calendar.
//
// Parsing is strict: every field must be in range, numbers must have the pattern's width where
// ICU's non-lenient mode asks for it, and the whole text must be consumed. As in ICU, blanks before
// a field are skipped. A DateFormat is cheap to copy (copies share one ICU formatter) and may be
// used from several threads; calls are serialised on the shared formatter.
class DateFormat
{
public:
    enum class Calendar {
        // The calendar the locale prefers (Buddhist for th_TH, Gregorian for most).
        LocaleDefault,
        Gregorian,
    };
    enum class Style { None, Short, Medium, Long, Full };

    // A formatter for the pattern. ICU accepts nearly every pattern (unknown letters simply print
    // nothing); a pattern or time zone it rejects gives nothing and the reason in errorMessage. The
    // time zone is the one dates are written in and parsed texts are read in.
    static std::optional<DateFormat> create(const QString &pattern, const Locale &locale,
                                            const QTimeZone &timeZone,
                                            Calendar calendar = Calendar::LocaleDefault,
                                            QString *errorMessage = nullptr);
    // The machine form: en_US_POSIX, Gregorian calendar.
    static std::optional<DateFormat> posix(const QString &pattern,
                                           const QTimeZone &timeZone = QTimeZone::utc(),
                                           QString *errorMessage = nullptr);
    // The locale's own date and time layouts; Style::None leaves that part out.
    static std::optional<DateFormat> styled(Style dateStyle, Style timeStyle, const Locale &locale,
                                            const QTimeZone &timeZone,
                                            QString *errorMessage = nullptr);

    // The pattern in use; for styled formatters the locale's pattern for the styles.
    QString pattern() const;

    // An invalid date gives an empty text.
    QString format(const QDateTime &date) const;
    // The instant the text names, as a UTC date, or nothing when the text does not match the
    // pattern exactly.
    std::optional<QDateTime> parse(const QString &text) const;

private:
    struct Impl;
    explicit DateFormat(std::shared_ptr<Impl> impl);

    std::shared_ptr<Impl> m_impl;
};

} // namespace platform
