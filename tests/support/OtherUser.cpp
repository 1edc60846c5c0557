/*
 * Tests file access as a second user by running cat under setpriv, which needs root. The skip
 * reason doubles as the precondition: an empty one means that the switch can be tried.
 */
#include "tests/support/OtherUser.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace testsupport {

namespace {

constexpr uid_t otherUid = 65534;

QString setprivPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("setpriv"));
}

} // namespace

QString anotherUserSkipReason()
{
    if (::geteuid() != 0) {
        return QStringLiteral("switching to another user needs root; run the tests as root to "
                              "check what other users can read");
    }
    if (setprivPath().isEmpty()) {
        return QStringLiteral("setpriv (util-linux) is not installed");
    }
    return QString();
}

std::optional<bool> readableByAnotherUser(const QString &path)
{
    if (!anotherUserSkipReason().isEmpty()) {
        return std::nullopt;
    }
    QProcess reader;
    // Root's capabilities would let cat read the file whatever its mode, so the groups and
    // capabilities go along with the user and group ids.
    reader.start(setprivPath(),
                 {QStringLiteral("--reuid=%1").arg(otherUid),
                  QStringLiteral("--regid=%1").arg(otherUid), QStringLiteral("--clear-groups"),
                  QStringLiteral("--inh-caps=-all"), QStringLiteral("--bounding-set=-all"),
                  QStringLiteral("cat"), path});
    // Also false when the process could not start, so that counts as no answer rather than as
    // unreadable.
    if (!reader.waitForFinished(10000)) {
        reader.kill();
        reader.waitForFinished();
        return std::nullopt;
    }
    return reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0;
}

bool giveToAnotherUser(const QString &path)
{
    // lchown() changes a symbolic link itself, not its target.
    return ::geteuid() == 0
        && ::lchown(QFile::encodeName(path).constData(), otherUid, otherUid) == 0;
}

} // namespace testsupport
