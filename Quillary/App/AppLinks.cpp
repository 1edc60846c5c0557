/*
 * Routes quillary links on both sides of the single-instance channel. The sending side offers a
 * link to the running app over its socket and starts a new process if no answer comes; the
 * receiving side raises the window and passes the link to the installed router. The router is
 * process-wide state, and until one is set links are turned down.
 */
#include "Quillary/App/AppLinks.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Store/CoreDatabase.h"

#include "Platform/Defaults/Container.h"

#include <QCoreApplication>
#include <QProcess>

#include <QUrl>

namespace quillary {

namespace {

// A function-local static is created on first use, so a router can be set at any point of
// start-up. It starts empty.
LinkSink::Router &installedRouter()
{
    static LinkSink::Router router;
    return router;
}

} // namespace

bool isAppLink(const QString &text)
{
    // Strict mode makes malformed text invalid instead of repairing it. QUrl stores the scheme in
    // lower case, so QUILLARY:x counts as a link too.
    const QUrl link(text, QUrl::StrictMode);
    return link.isValid() && link.scheme() == QLatin1String("quillary");
}

void LinkSink::setRouter(Router router)
{
    installedRouter() = std::move(router);
}

bool LinkSink::open(const QString &link)
{
    if (const auto &router = installedRouter()) {
        return router(link);
    }
    // Nothing of the link: a public link's code is the key to its snippet.
    AppLogger::defaultLogger().info(QStringLiteral("Links are not routed yet: one passed over"));
    return false;
}

platform::SingleInstance::Answer answerInstanceMessage(const QString &message,
                                                       const std::function<void()> &raiseWindow)
{
    using Answer = platform::SingleInstance::Answer;
    // Tested before the link check, which this bare word would fail.
    if (message == QLatin1String("activate")) {
        raiseWindow();
        return Answer::taken;
    }
    if (!isAppLink(message)) {
        AppLogger::defaultLogger().warning(
            QStringLiteral("Refused a message to the running app that is not a link"));
        return Answer::refused;
    }
    // The window comes forward before routing, so it is raised even when the answer is notTaken.
    raiseWindow();
    return LinkSink::open(message) ? Answer::taken : Answer::notTaken;
}

LinkHandOver handLinkToApp(const QString &link)
{
    const auto group = platform::Container::appGroup(CoreDatabase::appGroupIdentifier());
    if (group) {
        const QString path
            = platform::SingleInstance::socketPath(QStringLiteral("quillary"), *group);
        if (!path.isEmpty()) {
            using Answer = platform::SingleInstance::Answer;
            if (const auto answer
                = platform::SingleInstance::send(path, link, std::chrono::seconds(5))) {
                // Each of these answers ends the hand-over, so a link the running app declined is
                // not offered again to a new process. Without a group, a path or an answer,
                // control falls through to the start below.
                switch (*answer) {
                case Answer::taken:
                    return LinkHandOver::taken;
                case Answer::notTaken:
                    return LinkHandOver::notTaken;
                case Answer::refused:
                    return LinkHandOver::refused;
                }
            }
        }
    }
    // No running app answered: a new one opens the link (or hands it to one that has just come
    // up). It outlives this process, so it keeps none of this process's streams.
    QProcess app;
    app.setProgram(QCoreApplication::applicationFilePath());
    // The link is one element of the argument list and no shell is involved, so spaces or quotes
    // in it do not split it.
    app.setArguments({link});
    app.setStandardInputFile(QProcess::nullDevice());
    app.setStandardOutputFile(QProcess::nullDevice());
    app.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!app.startDetached(&pid)) {
        return LinkHandOver::notStarted;
    }
    AppLogger::defaultLogger().debug(
        QStringLiteral("Started Quillary for a link, pid %1").arg(pid));
    // Says that the process was launched, not that it has opened the link.
    return LinkHandOver::started;
}

} // namespace quillary
