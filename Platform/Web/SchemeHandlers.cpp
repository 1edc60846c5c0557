/*
 * Answers whether a link scheme has a program and opens links, through one process-wide instance
 * that can be swapped. shared() returns the installed handlers or else a static desktop instance,
 * with a mutex around the slot. The desktop version runs xdg-mime for the question and uses
 * QDesktopServices for the opening; the recording version answers from a fixed set and logs its
 * calls under its own mutex.
 */
#include "Platform/Web/SchemeHandlers.h"

#include <QDesktopServices>
#include <QProcess>

#include <algorithm>

namespace platform {

namespace {

std::mutex sharedMutex;

std::shared_ptr<SchemeHandlers> &installed()
{
    static std::shared_ptr<SchemeHandlers> handlers;
    return handlers;
}

bool isAsciiLetter(QChar c)
{
    // Compares ASCII ranges because QChar::isLetter() would also accept letters such as "é".
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

SchemeHandlers &SchemeHandlers::shared()
{
    static DesktopSchemeHandlers desktop;
    const std::lock_guard lock(sharedMutex);
    if (const std::shared_ptr<SchemeHandlers> &custom = installed()) {
        return *custom;
    }
    return desktop;
}

void SchemeHandlers::setShared(std::shared_ptr<SchemeHandlers> handlers)
{
    const std::lock_guard lock(sharedMutex);
    installed() = std::move(handlers);
}

bool SchemeHandlers::isValidScheme(const QString &scheme)
{
    // The first character has a stricter rule than the rest: "git+ssh" passes, while "1abc" and
    // "-x" fail here.
    if (scheme.isEmpty() || !isAsciiLetter(scheme.front())) {
        return false;
    }
    return std::all_of(scheme.begin(), scheme.end(), [](QChar c) {
        return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
    });
}

bool DesktopSchemeHandlers::canOpen(const QString &scheme)
{
    // The name goes to xdg-mime as one argument, never through a shell; the check keeps anything
    // that is not a scheme (a path, an option) out of the query all the same.
    if (!isValidScheme(scheme)) {
        return false;
    }
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.setStandardInputFile(QProcess::nullDevice());
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"),
                 QStringLiteral("x-scheme-handler/") + scheme.toLower()});
    // Also ends here when xdg-mime cannot be started, for instance because it is not installed.
    if (!query.waitForStarted(queryTimeoutMs)) {
        return false;
    }
    // Each wait blocks the calling thread and has its own limit of 3000 ms. The wait after kill()
    // lets the process end before the QProcess is destroyed.
    if (!query.waitForFinished(queryTimeoutMs)) {
        query.kill();
        query.waitForFinished(queryTimeoutMs);
        return false;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        return false;
    }
    // A normal exit is not enough: blank output names no program, so the scheme counts as having
    // none.
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

bool DesktopSchemeHandlers::open(const QUrl &url)
{
    if (!url.isValid() || !isValidScheme(url.scheme())) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

RecordingSchemeHandlers::RecordingSchemeHandlers(QStringList openableSchemes)
{
    for (const QString &scheme : openableSchemes) {
        // Stored in lower case because canOpen() and open() look schemes up that way.
        m_openable.insert(scheme.toLower());
    }
}

bool RecordingSchemeHandlers::canOpen(const QString &scheme)
{
    const std::lock_guard lock(m_mutex);
    // Kept as the caller wrote it, and also when the answer will be no.
    m_asked.append(scheme);
    return m_openable.count(scheme.toLower()) > 0;
}

bool RecordingSchemeHandlers::open(const QUrl &url)
{
    const std::lock_guard lock(m_mutex);
    m_opened.push_back(url);
    return m_openable.count(url.scheme().toLower()) > 0;
}

QStringList RecordingSchemeHandlers::askedSchemes() const
{
    const std::lock_guard lock(m_mutex);
    return m_asked;
}

std::vector<QUrl> RecordingSchemeHandlers::openedUrls() const
{
    const std::lock_guard lock(m_mutex);
    return m_opened;
}

} // namespace platform
