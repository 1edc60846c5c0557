#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// The system log of one subsystem and category. Each entry goes to standard error as one line with
// the subsystem, the category and the level, which journald (or whatever captures the program's
// standard error) keeps.
//
// Those sinks keep whatever they are given, so a message is written through the masking function
// of its logger unless the developer switch QUILLARY_LOG_UNMASKED=1 is set. A logger made without
// a masking function writes "<private>" in place of the message. Debug entries are dropped unless
// QUILLARY_LOG_DEBUG=1 is set. Both switches are read at every call.
class SystemLog
{
public:
    enum class Type { debug, info, error, fault };
    using Masking = std::function<QString(const QString &)>;

    // What one call hands to the writer: the message is already masked (or not, under the switch).
    struct Entry
    {
        QString subsystem;
        QString category;
        Type type = Type::info;
        QString message;
    };
    using Writer = std::function<void(const Entry &)>;

    SystemLog(QString subsystem, QString category, Masking masking);

    const QString &subsystem() const { return m_subsystem; }
    const QString &category() const { return m_category; }

    // Whether an entry of this type is written at all; callers may skip building the message.
    static bool isEnabled(Type type);
    // Entries below this type are not written (default: info). A command-line program whose
    // standard error is the user's terminal raises it, so its output is not mixed with notes.
    static void setMinimumType(Type type);
    // Whether messages are written as given: the developer switch below, or a program whose
    // entries reach only its own user's terminal (not journald) and so turned masking off.
    static bool unmaskedEnabled();
    static void setMaskingEnabled(bool enabled);
    // Whether standard error is the stream journald handed to this process.
    static bool standardErrorIsJournal();

    void log(Type type, const QString &message) const;
    void debug(const QString &message) const { log(Type::debug, message); }
    void info(const QString &message) const { log(Type::info, message); }
    void error(const QString &message) const { log(Type::error, message); }
    void fault(const QString &message) const { log(Type::fault, message); }

    // Sends every entry of the process to `writer` instead of standard error (tests, embedding);
    // an empty writer restores standard error. Returns the writer that was set before.
    static Writer setWriter(Writer writer);

    // The line written to standard error, without the journald priority prefix and newline.
    static QByteArray formatLine(const Entry &entry);
    static QString typeName(Type type);

private:
    QString m_subsystem;
    QString m_category;
    Masking m_masking;
};

} // namespace platform
