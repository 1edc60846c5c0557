/*
 * Filters, masks and delivers log entries. A message passes the level check, is masked unless
 * masking is off, and goes to the installed writer or, without one, to standard error. Level,
 * masking and writer are process-wide state shared by every log object; the first two are atomics
 * and the writer is guarded by a mutex. The debug and unmasked environment switches are read on
 * each call and can only widen what is logged.
 */
#include "Platform/Log/SystemLog.h"

#include <atomic>

#include <QMutex>
#include <QMutexLocker>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QMutex writerMutex;
std::atomic<int> minimumType {static_cast<int>(SystemLog::Type::info)};
std::shared_ptr<const SystemLog::Writer> customWriter;
std::atomic<bool> maskingEnabled {true};

bool switchOn(const char *name)
{
    return qEnvironmentVariableIntValue(name) == 1;
}

// journald reads a "<N>" prefix on a captured stream as the entry's priority, but only on the
// stream it handed to the process; anywhere else the prefix would just be noise.
bool standardErrorIsJournalStream()
{
    static const bool isJournal = [] {
        const QByteArray stream = qgetenv("JOURNAL_STREAM");
        // The value has the form device:inode. With "8:1234", standard error must have device 8
        // and inode 1234; a stream redirected elsewhere does not match and gets no prefix.
        const qsizetype colon = stream.indexOf(':');
        if (colon <= 0) {
            return false;
        }
        struct stat info
        { };
        if (::fstat(STDERR_FILENO, &info) != 0) {
            return false;
        }
        bool devOk = false;
        bool inoOk = false;
        const qulonglong dev = stream.left(colon).toULongLong(&devOk);
        const qulonglong ino = stream.mid(colon + 1).toULongLong(&inoOk);
        return devOk && inoOk && dev == static_cast<qulonglong>(info.st_dev)
            && ino == static_cast<qulonglong>(info.st_ino);
    }();
    return isJournal;
}

// Syslog priorities fall as severity rises, so an error line starts with "<3>" and a debug line
// with "<7>".
int syslogPriority(SystemLog::Type type)
{
    switch (type) {
    case SystemLog::Type::debug:
        return 7;
    case SystemLog::Type::info:
        return 6;
    case SystemLog::Type::error:
        return 3;
    case SystemLog::Type::fault:
        return 2;
    }
    return 6;
}

void writeToStandardError(const SystemLog::Entry &entry)
{
    QByteArray line;
    if (standardErrorIsJournalStream()) {
        line = '<' + QByteArray::number(syslogPriority(entry.type)) + '>';
    }
    line += SystemLog::formatLine(entry);
    line += '\n';
    // One write per entry keeps lines of concurrent callers (and processes) from interleaving.
    const char *data = line.constData();
    qsizetype left = line.size();
    // write may take only part of the line, so the loop goes on from where it stopped. An
    // interrupted call is retried; any other failure drops the rest.
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, static_cast<size_t>(left));
        if (written <= 0) {
            if (written < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        data += written;
        left -= written;
    }
}

} // namespace

SystemLog::SystemLog(QString subsystem, QString category, Masking masking)
    : m_subsystem(std::move(subsystem))
    , m_category(std::move(category))
    , m_masking(std::move(masking))
{ }

// Debug entries pass only through the environment switch, even with the minimum set to debug. The
// comparison relies on Type's enumerators being declared in order of rising severity.
bool SystemLog::isEnabled(Type type)
{
    if (switchOn("QUILLARY_LOG_DEBUG")) {
        return true;
    }
    return type != Type::debug && static_cast<int>(type) >= minimumType.load();
}

void SystemLog::setMinimumType(Type type)
{
    minimumType.store(static_cast<int>(type));
}

bool SystemLog::unmaskedEnabled()
{
    return !maskingEnabled.load() || switchOn("QUILLARY_LOG_UNMASKED");
}

void SystemLog::setMaskingEnabled(bool enabled)
{
    maskingEnabled.store(enabled);
}

bool SystemLog::standardErrorIsJournal()
{
    return standardErrorIsJournalStream();
}

void SystemLog::log(Type type, const QString &message) const
{
    if (!isEnabled(type)) {
        return;
    }
    Entry entry {m_subsystem, m_category, type, QString()};
    if (unmaskedEnabled()) {
        entry.message = message;
    } else if (m_masking) {
        entry.message = m_masking(message);
    } else {
        // Without a masking function the whole text is withheld, so a log created without one
        // reveals nothing of its messages.
        entry.message = QStringLiteral("<private>");
    }

    // The copied pointer keeps the writer alive during the call even if setWriter replaces it
    // meanwhile.
    std::shared_ptr<const Writer> writer;
    {
        QMutexLocker locker(&writerMutex);
        writer = customWriter;
    }
    // Called outside the mutex so that a writer may log itself without deadlocking.
    if (writer) {
        (*writer)(entry);
    } else {
        writeToStandardError(entry);
    }
}

// An empty writer brings back standard error. The previous writer is returned, so a caller can
// install its own for a while and restore the old one.
SystemLog::Writer SystemLog::setWriter(Writer writer)
{
    QMutexLocker locker(&writerMutex);
    Writer previous = customWriter ? *customWriter : Writer();
    customWriter = writer ? std::make_shared<const Writer>(std::move(writer)) : nullptr;
    return previous;
}

// Subsystem "a", category "b", type error and message "x" give "a[b] error: x", without a newline.
QByteArray SystemLog::formatLine(const Entry &entry)
{
    return (entry.subsystem + QLatin1Char('[') + entry.category + QStringLiteral("] ")
            + typeName(entry.type) + QStringLiteral(": ") + entry.message)
        .toUtf8();
}

QString SystemLog::typeName(Type type)
{
    switch (type) {
    case Type::debug:
        return QStringLiteral("debug");
    case Type::info:
        return QStringLiteral("info");
    case Type::error:
        return QStringLiteral("error");
    case Type::fault:
        return QStringLiteral("fault");
    }
    return QString();
}

} // namespace platform
