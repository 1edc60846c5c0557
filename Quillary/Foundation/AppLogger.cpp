/*
 * Sends each log message to up to three places: the system log, the analytics SDK's crash log and
 * the debug log store. The share entry variant stops after the system log. Errors can also be
 * recorded, which logs a masked copy and passes it to the SDK. Texts for the SDK go through
 * redact, which hides a text completely if masking fails. The variant and subsystem are shared by
 * the whole process and should be set with configure before the first log call, because the system
 * loggers are built then and keep the subsystem they were given.
 */
#include "Quillary/Foundation/AppLogger.h"

#include "Quillary/Foundation/DebugLogStore.h"

#include "Platform/Analytics/Analytics.h"
#include "Platform/Analytics/ErrorRecord.h"
#include "Platform/Log/SystemLog.h"
#include "Platform/Text/Regex.h"

#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace quillary {

namespace {

using platform::SystemLog;

// The variant is read on each log call and fits an atomic; a QString cannot be read while another
// thread assigns it, so the subsystem needs the mutex.
std::atomic<AppLogger::Variant> currentVariant {AppLogger::Variant::app};
QMutex subsystemMutex;
QString currentSubsystem = QStringLiteral("renvaldor.Quillary");

// The categories the system log knows; a logger of any other category writes nothing there.
constexpr std::array<const char16_t *, 10> categoryNames {
    u"default",  u"database",     u"io", u"config",    u"cloud",
    u"fileSync", u"placeholders", u"ai", u"migration", u"publicLinkShare",
};

// Built once, on the first log call of the process, and only read afterwards.
const std::vector<std::pair<QString, SystemLog>> &osLoggers()
{
    static const std::vector<std::pair<QString, SystemLog>> table = [] {
        std::vector<std::pair<QString, SystemLog>> loggers;
        loggers.reserve(categoryNames.size() + 1);
        for (const char16_t *name : categoryNames) {
            const QString category = QString::fromUtf16(name);
            loggers.emplace_back(category, AppLogger::makeOSLogger(category));
        }
        return loggers;
    }();
    return table;
}

const SystemLog *osLogger(const QString &category)
{
    for (const auto &[name, logger] : osLoggers()) {
        if (name == category) {
            // The pointer stays valid after the return because the table is static and is not
            // changed once built.
            return &logger;
        }
    }
    return nullptr;
}

// Warnings share the body of errors, so the system log sees them as errors.
SystemLog::Type systemLogType(AppLogger::LogLevel level)
{
    switch (level) {
    case AppLogger::LogLevel::debug:
        return SystemLog::Type::debug;
    case AppLogger::LogLevel::info:
        return SystemLog::Type::info;
    case AppLogger::LogLevel::warning:
    case AppLogger::LogLevel::error:
        return SystemLog::Type::error;
    case AppLogger::LogLevel::fault:
        return SystemLog::Type::fault;
    }
    return SystemLog::Type::error;
}

struct MaskingRule
{
    platform::Regex regex;
    QString replacement;
};

// The order matters: e-mail addresses go before the ".com" rule sees them, and a UUID inside a
// path goes with the path.
std::optional<std::vector<MaskingRule>> compileMaskingRules()
{
    // There are two path rules because the first needs a non-word character before the slash,
    // which it replaces with the blank in " <PATH>"; a path at the very start of the text is left
    // to the "^" rule.
    const std::array<std::pair<const char16_t *, const char16_t *>, 8> patterns {{
        // Text from the user or from a stored file, marked by quoted(), goes first and whole.
        {u"\u201c[^\u201d]*\u201d", u"\u201c<TEXT>\u201d"},
        {uR"([a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,})", u"<EMAIL>"},
        {uR"(https?:\/\/[^\s]+)", u"<URL>"},
        {uR"([^\s]+\.com[^\s]*)", u"<URL>"},
        // A path runs on over blanks as long as what follows holds another "/": a folder named
        // with a blank must not leave the rest of the path behind.
        {uR"([^\d\w]+[\/~]+[^\s]+(?:\s+[^\s\/]*\/[^\s]*)*)", u" <PATH>"},
        {uR"(^[\/~]+[^\s]+(?:\s+[^\s\/]*\/[^\s]*)*)", u"<PATH>"},
        {uR"((\d{1,3}\.){3}\d{1,3})", u"<IP>"},
        {uR"([a-fA-F0-9]{8}-[a-fA-F0-9]{4}-[a-fA-F0-9]{4}-[a-fA-F0-9]{4}-[a-fA-F0-9]{12})",
         u"<UUID>"},
    }};
    std::vector<MaskingRule> rules;
    for (const auto &[pattern, replacement] : patterns) {
        std::optional<platform::Regex> regex
            = platform::Regex::compile(QString::fromUtf16(pattern));
        if (!regex) {
            // One pattern that does not compile discards the whole set, since the remaining rules
            // would let that kind of text through.
            return std::nullopt;
        }
        rules.push_back({std::move(*regex), QString::fromUtf16(replacement)});
    }
    return rules;
}

QString demangledName(const std::type_info &type)
{
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it must be released with free and not with
    // delete.
    std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? QString::fromUtf8(name.get()) : QString::fromUtf8(type.name());
}

} // namespace

std::optional<AppLogger::LogLevel> AppLogger::levelFromRaw(int raw)
{
    // The bounds are the lowest and highest level, so the cast relies on the levels between them
    // having no gaps.
    if (raw < toRaw(LogLevel::debug) || raw > toRaw(LogLevel::fault)) {
        return std::nullopt;
    }
    return static_cast<LogLevel>(raw);
}

void AppLogger::configure(Variant variant, const QString &subsystem)
{
    currentVariant.store(variant);
    QMutexLocker locker(&subsystemMutex);
    currentSubsystem = subsystem;
}

AppLogger::Variant AppLogger::variant()
{
    return currentVariant.load();
}

QString AppLogger::subsystem()
{
    QMutexLocker locker(&subsystemMutex);
    // The returned copy is made before the locker is destroyed, so it is still covered by the
    // mutex.
    return currentSubsystem;
}

AppLogger::AppLogger(QString category)
    : m_category(std::move(category))
{ }

const AppLogger &AppLogger::defaultLogger()
{
    // The category must be spelled as in categoryNames, here and in the accessors below; otherwise
    // the logger would silently write nothing to the system log.
    static const AppLogger logger(QStringLiteral("default"));
    return logger;
}

const AppLogger &AppLogger::database()
{
    static const AppLogger logger(QStringLiteral("database"));
    return logger;
}

const AppLogger &AppLogger::cloud()
{
    static const AppLogger logger(QStringLiteral("cloud"));
    return logger;
}

const AppLogger &AppLogger::placeholders()
{
    static const AppLogger logger(QStringLiteral("placeholders"));
    return logger;
}

const AppLogger &AppLogger::ai()
{
    static const AppLogger logger(QStringLiteral("ai"));
    return logger;
}

const AppLogger &AppLogger::migration()
{
    static const AppLogger logger(QStringLiteral("migration"));
    return logger;
}

const AppLogger &AppLogger::publicLinkShare()
{
    static const AppLogger logger(QStringLiteral("publicLinkShare"));
    return logger;
}

void AppLogger::debug(const QString &message, bool toCrashLog) const
{
    log(LogLevel::debug, message, toCrashLog);
}

void AppLogger::info(const QString &message, bool toCrashLog) const
{
    log(LogLevel::info, message, toCrashLog);
}

void AppLogger::warning(const QString &message, bool toCrashLog) const
{
    log(LogLevel::warning, message, toCrashLog);
}

void AppLogger::error(const QString &message, bool toCrashLog) const
{
    log(LogLevel::error, message, toCrashLog);
}

void AppLogger::fault(const QString &message, bool toCrashLog) const
{
    log(LogLevel::fault, message, toCrashLog);
}

void AppLogger::log(LogLevel level, const QString &message, bool toCrashLog) const
{
    const SystemLog::Type type = systemLogType(level);
    // The pointer is null for an unknown category. That skips only the system log; the other
    // destinations still get the message.
    if (const SystemLog *logger = osLogger(m_category); logger && SystemLog::isEnabled(type)) {
        logger->log(type, message);
    }
    if (variant() == Variant::shareEntry) {
        return;
    }
    if (toCrashLog) {
        if (const auto sdk = platform::Analytics::shared()) {
            sdk->log(redact(message));
        }
    }
    // The store gets the original level, so a warning stays a warning here although the system log
    // saw it as an error.
    DebugLogStore::shared().add(level, m_category, message);
}

QString AppLogger::quoted(const QString &text)
{
    QString inner = text;
    // Inner curly quotes become straight ones because the masking rule stops at the first closing
    // curly quote. Were they kept, a text such as "a “b” c" would be masked only up to the b, and
    // the rest would stay readable.
    inner.replace(QChar(0x201c), QLatin1Char('"')).replace(QChar(0x201d), QLatin1Char('"'));
    return QChar(0x201c) + inner + QChar(0x201d);
}

QString AppLogger::redact(const QString &text)
{
    // Compiled once on first use. A failure is kept as well, so each later call then returns the
    // hidden text.
    static const std::optional<std::vector<MaskingRule>> rules = compileMaskingRules();
    // Masking must never let a text through unmasked, so any failure hides the whole text.
    const QString hidden = QStringLiteral("<REDACTED>");
    if (!rules) {
        return hidden;
    }
    QString result = text;
    // Each rule works on the result of the one before it, so an earlier rule's replacement is what
    // later rules see.
    for (const MaskingRule &rule : *rules) {
        std::optional<QString> replaced = rule.regex.replaceAll(result, rule.replacement);
        if (!replaced) {
            return hidden;
        }
        result = std::move(*replaced);
    }
    return result;
}

void AppLogger::record(const platform::ErrorRecord &bridged, const QString &localizedDescription)
{
    platform::ErrorRecord masked {bridged.domain, bridged.code, {}};
    for (auto it = bridged.userInfo.cbegin(); it != bridged.userInfo.cend(); ++it) {
        // Values of any type are turned into text first so that the masking rules can be applied.
        // Domain, code and the keys are passed on unmasked, so they should not carry user data.
        masked.userInfo.insert(it.key(), redact(platform::ErrorRecord::describe(it.value())));
    }
    // The crash log flag is off because the SDK receives the same record through recordError
    // below.
    defaultLogger().error(masked.description(), false);
    if (variant() == Variant::shareEntry) {
        return;
    }
    if (const auto sdk = platform::Analytics::shared()) {
        sdk->recordError(masked, {{QStringLiteral("message"), redact(localizedDescription)}});
    }
}

void AppLogger::record(const std::exception &error)
{
    // typeid on a reference to a polymorphic type gives the dynamic type, so a std::runtime_error
    // passed in here is recorded under "std::runtime_error" and not under its base class. A plain
    // exception has no code, hence the 0.
    record(platform::ErrorRecord {demangledName(typeid(error)), 0, {}},
           QString::fromUtf8(error.what()));
}

platform::SystemLog AppLogger::makeOSLogger(const QString &category)
{
    // The subsystem is read at the time of this call; a later configure does not change a logger
    // already made.
    return SystemLog(subsystem(), category, &AppLogger::redact);
}

} // namespace quillary
