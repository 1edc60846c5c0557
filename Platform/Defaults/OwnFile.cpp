/*
 * Opens, reads, writes and locks files while making sure that each one is a regular file of the
 * current user. read(), append() and Lock go through openOwn(), which checks the descriptor it
 * opened; replace() and createExclusively() write to a file they have just created. Failures come
 * back as text that names the path, with refusal() supplying the wording for things that are not
 * ours. Descriptor closes the file on the early returns, so ownership leaves it only through
 * release() or close().
 */
#include "Platform/Defaults/OwnFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::OwnFile {

namespace {

// Sole owner of one file descriptor; a negative number means it holds none. Copying is ruled out
// because two owners would close the same number twice.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    { }
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes now and tells whether the close reported no error (a late write error shows here).
    bool close()
    {
        // The member is cleared before closing so that the destructor does not close the number
        // again; by then it could belong to a file another thread has opened.
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString linkError(const QString &path)
{
    return QStringLiteral("%1 is a symbolic link, not a file of ours; it is left alone.").arg(path);
}

QString specialError(const QString &path)
{
    return QStringLiteral("%1 is not a regular file; it is left alone.").arg(path);
}

QString ownerError(const QString &path)
{
    return QStringLiteral("%1 belongs to another user; it is left alone.").arg(path);
}

// Why a file with this status is not one of ours; empty when it is.
QString refusal(const QString &path, const struct stat &info)
{
    // The kind of file is judged before its owner, so another user's link is reported as a link.
    if (S_ISLNK(info.st_mode)) {
        return linkError(path);
    }
    if (!S_ISREG(info.st_mode)) {
        return specialError(path);
    }
    if (info.st_uid != ::geteuid()) {
        return ownerError(path);
    }
    return QString();
}

// Opens without following a link at the path and without waiting for a pipe's other end, and
// checks what was opened. -1 with `error` set (or, for a missing file, `missing` set) otherwise.
int openOwn(const QString &path, int flags, struct stat &info, QString &error,
            bool *missing = nullptr)
{
    const QByteArray native = QFile::encodeName(path);
    // The mode 0600 matters only when the caller passes O_CREAT and the file is new.
    const int fd = ::open(native.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Saved at once, because lstat() and the building of the text below may change errno.
        const int cause = errno;
        if (cause == ENOENT && missing) {
            *missing = true;
            return -1;
        }
        struct stat found
        { };
        // These codes hint at something other than a regular file: ELOOP for a link under
        // O_NOFOLLOW, ENXIO for a pipe opened for writing without a reader, EISDIR for a folder
        // opened for writing. lstat() finds out which, so the message can name it; if it shows an
        // ordinary file of ours, the system's own text is used.
        if ((cause == ELOOP || cause == ENXIO || cause == EISDIR)
            && ::lstat(native.constData(), &found) == 0) {
            error = refusal(path, found);
        }
        if (error.isEmpty()) {
            error = QStringLiteral("Cannot open %1: %2").arg(path, systemError(cause));
        }
        return -1;
    }
    // The status comes from the descriptor and not from the path, so a file swapped in after the
    // open cannot pass the check in place of the opened one.
    if (::fstat(fd, &info) != 0) {
        error = QStringLiteral("Cannot read the status of %1: %2").arg(path, systemError(errno));
        ::close(fd);
        return -1;
    }
    error = refusal(path, info);
    if (!error.isEmpty()) {
        ::close(fd);
        return -1;
    }
    // Regular files never block; the flag only had to keep the open itself from waiting.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// write() may take fewer bytes than offered: if 60 of 100 are accepted, the next round offers the
// remaining 40. An interrupted call is repeated; on failure errno is left for the caller's
// message.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

ReadResult read(const QString &path)
{
    ReadResult result;
    bool missing = false;
    Descriptor file(openOwn(path, O_RDONLY, result.info, result.error, &missing));
    if (missing) {
        return result;
    }
    // Set even when the open failed, because something may well be at the path; the caller tells
    // the cases apart by the error text.
    result.exists = true;
    if (file.get() < 0) {
        return result;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            result.error = QStringLiteral("Cannot read %1: %2").arg(path, systemError(errno));
            // Half a file is not handed out: what was read before the failure is dropped.
            result.bytes.clear();
            return result;
        }
        if (count == 0) {
            return result;
        }
        result.bytes.append(buffer, count);
    }
}

QString checkPlace(const QString &path)
{
    struct stat info
    { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return errno == ENOENT
            ? QString()
            : QStringLiteral("Cannot read the status of %1: %2").arg(path, systemError(errno));
    }
    return refusal(path, info);
}

// The new content is written completely beside the old file before rename() swaps the names, so a
// reader opening the path sees either the old file or the new one, never a mixture.
bool replace(const QString &path, const QByteArray &bytes, QString &error)
{
    error = checkPlace(path);
    if (!error.isEmpty()) {
        return false;
    }
    // The same folder means the same file system, which rename() needs. mkostemp() overwrites the
    // six X in place, so this array then holds the real name for rename() and unlink().
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    // mkostemp creates the file exclusively with mode 0600, whatever the umask.
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) {
        error = QStringLiteral("Cannot create a new file beside %1: %2")
                    .arg(path, systemError(errno));
        return false;
    }
    // Flushed before the rename; otherwise a power loss could leave the final name on a file whose
    // content never reached the disk.
    const bool written = writeAll(file.get(), bytes) && ::fsync(file.get()) == 0;
    const int cause = errno;
    if (!file.close() || !written) {
        error = QStringLiteral("Cannot write %1: %2").arg(path, systemError(cause));
        ::unlink(temporary.constData());
        return false;
    }
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        error = QStringLiteral("Cannot replace %1: %2").arg(path, systemError(errno));
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

bool createExclusively(const QString &path, const QByteArray &bytes, QString &error)
{
    const QByteArray native = QFile::encodeName(path);
    Descriptor file(
        ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0) {
        const int cause = errno;
        // Something is already there: checkPlace() explains a link, a special file or another
        // user's file, and an empty answer means an ordinary file of ours.
        error = cause == EEXIST ? checkPlace(path) : QString();
        if (error.isEmpty()) {
            error = cause == EEXIST
                ? QStringLiteral("%1 already exists; it is left alone.").arg(path)
                : QStringLiteral("Cannot create %1: %2").arg(path, systemError(cause));
        }
        return false;
    }
    const bool written = writeAll(file.get(), bytes);
    const int cause = errno;
    if (!file.close() || !written) {
        error = QStringLiteral("Cannot write %1: %2").arg(path, systemError(cause));
        ::unlink(native.constData());
        return false;
    }
    return true;
}

bool append(const QString &path, const QByteArray &bytes, QString &error)
{
    struct stat info
    { };
    // O_APPEND makes the system place each write at the current end, even when another process has
    // added to the file since it was opened.
    Descriptor file(openOwn(path, O_WRONLY | O_APPEND | O_CREAT, info, error));
    if (file.get() < 0) {
        return false;
    }
    if ((info.st_mode & 077) != 0) {
        ::fchmod(file.get(), 0600);
    }
    if (!writeAll(file.get(), bytes)) {
        error = QStringLiteral("Cannot write %1: %2").arg(path, systemError(errno));
        return false;
    }
    return true;
}

// Leaves either m_fd set or m_error filled. An flock() belongs to the open file and each Lock
// opens its own, which is why two threads of one process exclude each other as well.
Lock::Lock(const QString &path, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    int pauseMs = 1;
    for (;;) {
        struct stat info
        { };
        Descriptor file(openOwn(path, O_RDWR | O_CREAT, info, m_error));
        if (file.get() < 0) {
            return;
        }
        if ((info.st_mode & 077) != 0) {
            ::fchmod(file.get(), 0600);
        }
        // Tries without blocking, since a blocking flock() could not keep to the deadline. A
        // timeout of 0 still gets one attempt.
        while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                m_error = QStringLiteral("Cannot lock %1: %2").arg(path, systemError(errno));
                return;
            }
            if (deadline.hasExpired()) {
                m_timedOut = true;
                m_error = QStringLiteral("%1 is held by another process.").arg(path);
                return;
            }
            QThread::msleep(static_cast<unsigned long>(pauseMs));
            // The pauses grow 1, 2, 4, 8 ms and then stay at 8, so a short hold is noticed quickly
            // and a long one costs little.
            pauseMs = std::min(pauseMs * 2, 8);
        }
        // Locked; but if the file was replaced meanwhile the lock guards nothing: take the new one.
        struct stat now
        { };
        // Device and inode together identify the file. On a mismatch the descriptor goes out of
        // scope, which drops the useless lock, and the loop opens the path again under the same
        // deadline.
        if (::lstat(QFile::encodeName(path).constData(), &now) == 0 && now.st_dev == info.st_dev
            && now.st_ino == info.st_ino) {
            m_fd = file.get();
            // Kept open until the destructor.
            (void)file.release();
            return;
        }
    }
}

Lock::~Lock()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

} // namespace platform::OwnFile
