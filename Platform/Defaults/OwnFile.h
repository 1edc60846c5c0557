#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace platform {

// The files the programs keep in their own folders (settings suites, analytics, exports). Such a
// file is only ever a regular file of the user's, opened without following a link and without
// blocking, and created readable and writable by the user only (0600). Anything else found at its
// path (a link, a pipe, a device, a folder, another user's file) is a clear error, and nothing is
// read from it or written to it.
//
// Error texts name the path as given; callers that pass them to a log rely on its masking.
namespace OwnFile {

struct ReadResult
{
    // Whether anything is at the path. Nothing there is not an error.
    bool exists = false;
    // Set when something is there that is not a file of ours, or when it cannot be read.
    QString error;
    QByteArray bytes;
    // The status of exactly the file that was read.
    struct stat info
    { };

    bool ok() const { return error.isEmpty(); }
};

// Reads the whole file.
ReadResult read(const QString &path);

// Empty when the path is free or holds a regular file of the user's; otherwise why it does not.
// Does not follow a link at the path.
QString checkPlace(const QString &path);

// Replaces the file atomically (a new 0600 file beside it, renamed over it) after checkPlace().
// On failure the old file is untouched and `error` says why.
bool replace(const QString &path, const QByteArray &bytes, QString &error);

// Creates the file, which must not exist yet (a link in its place counts as existing), as 0600 and
// writes the bytes; a file that could not be written completely is removed again.
bool createExclusively(const QString &path, const QByteArray &bytes, QString &error);

// Appends the bytes with one write at the end of the file, creating it as 0600 when missing; a
// file of ours with a looser mode is tightened to 0600 first.
bool append(const QString &path, const QByteArray &bytes, QString &error);

// An exclusive lock between processes and threads on a lock file of ours: an flock() on a regular
// 0600 file that stays in place. The system releases it when the process ends in any way, so a
// lock is never left behind by a crash. Waiters try again every few milliseconds, so under steady
// contention none of them waits much longer than the others.
class Lock
{
public:
    // Waits up to `timeoutMs` for the lock; see isLocked() and error().
    Lock(const QString &path, int timeoutMs);
    ~Lock();
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

    bool isLocked() const { return m_fd >= 0; }
    // Why the lock was not taken: another holder past the timeout, or a lock file that is not ours.
    const QString &error() const { return m_error; }
    // Whether the lock was not taken only because another holder kept it past the timeout.
    bool timedOut() const { return m_timedOut; }

private:
    int m_fd = -1;
    bool m_timedOut = false;
    QString m_error;
};

} // namespace OwnFile

} // namespace platform
