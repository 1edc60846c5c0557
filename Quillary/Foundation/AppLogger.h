#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace platform {
class SystemLog;
struct ErrorRecord;
} // namespace platform

namespace quillary {

// The one logging front end. One call writes the message to the system log (masked, see
// platform::SystemLog), to the crash report's custom log when asked (masked), and to the debug
// log store (unmasked; the store keeps it only while diagnostics are on).
//
// Loggers are per category and shared by all code of a subsystem:
//
//     AppLogger::database().error(QStringLiteral("Could not save the snippet"));
//     AppLogger::cloud().warning(QStringLiteral("Sync failed: ") + reason, /*toCrashLog*/ true);
//
// The share entry runs the reduced form (Variant::shareEntry): system log only, no crash log, no
// debug log store, no error records.
class AppLogger
{
public:
    enum class LogLevel { debug = 0, info = 1, warning = 2, error = 3, fault = 4 };
    static int toRaw(LogLevel level) { return static_cast<int>(level); }
    static std::optional<LogLevel> levelFromRaw(int raw);

    enum class Variant { app, shareEntry };

    // Chooses the variant and the system log's subsystem for the whole process. Called by each
    // program's main before anything logs; the subsystem is fixed once the first message was
    // written, the variant may change later (tests).
    static void configure(Variant variant, const QString &subsystem);
    static Variant variant();
    static QString subsystem();

    // Any category is accepted; one that is not in the category table skips the system log.
    explicit AppLogger(QString category);
    const QString &category() const { return m_category; }

    // The loggers in use by the app and the share entry.
    static const AppLogger &defaultLogger();
    static const AppLogger &database();
    static const AppLogger &cloud();
    static const AppLogger &placeholders();
    static const AppLogger &ai();
    static const AppLogger &migration();
    static const AppLogger &publicLinkShare();

    void debug(const QString &message, bool toCrashLog = false) const;
    void info(const QString &message, bool toCrashLog = false) const;
    // Written to the system log as an error, kept in the debug log as a warning.
    void warning(const QString &message, bool toCrashLog = false) const;
    void error(const QString &message, bool toCrashLog = false) const;
    void fault(const QString &message, bool toCrashLog = false) const;

    // Masks text marked with quoted(), e-mail addresses, web addresses, paths (also those with
    // blanks in a folder's name), IPv4 addresses and UUIDs.
    static QString redact(const QString &text);
    // Puts text that came from the user or from a stored file (a name, a value read from a
    // document) into a message: people read it in quotation marks, and the masking of the system
    // log and of analytics hides it whole. Quotation marks inside it become plain ones.
    static QString quoted(const QString &text);

    // Reports an error to the crash reporter with its extra information masked, and logs its
    // description through the "default" logger.
    static void record(const platform::ErrorRecord &bridged, const QString &localizedDescription);
    // The same for an exception: domain = its dynamic type's name, code 0, description what().
    static void record(const std::exception &error);

    // The system logger of one category; masked with redact().
    static platform::SystemLog makeOSLogger(const QString &category);

private:
    void log(LogLevel level, const QString &message, bool toCrashLog) const;

    QString m_category;
};

} // namespace quillary
