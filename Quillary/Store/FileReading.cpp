/*
 * Reads a file through the POSIX calls, checking its type and size on the open descriptor and
 * again counting bytes while reading. Every failure gives no value, whereas an empty regular file
 * gives an empty array.
 */
#include "Quillary/Store/FileReading.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {

namespace {

// A file descriptor closed when it goes out of scope.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    { }
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // A copy would close the same descriptor twice.
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::optional<QByteArray> readRegularFile(const QString &filePath, qint64 limit)
{
    const QByteArray path = QFile::encodeName(filePath);
    FileDescriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        return std::nullopt;
    }
    struct stat info
    { };
    // Asking the descriptor, not the path, means the file checked is the file read, even if the
    // path is replaced meanwhile.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limit) {
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            // A signal interrupted the read before any byte arrived, so it is simply repeated.
            continue;
        }
        if (count < 0) {
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        // The file may have grown since it was measured.
        if (bytes.size() + count > limit) {
            return std::nullopt;
        }
        bytes.append(buffer, qsizetype(count));
    }
    return bytes;
}

} // namespace quillary
