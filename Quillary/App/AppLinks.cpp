#include "Quillary/App/AppLinks.h"

#include "Quillary/Foundation/AppLogger.h"

namespace quillary {

namespace {

LinkSink::Router &installedRouter()
{
    static LinkSink::Router router;
    return router;
}

} // namespace

bool isAppLink(const QString &text)
{
    const QUrl link(text, QUrl::StrictMode);
    return link.isValid() && link.scheme() == QLatin1String("quillary");
}

void LinkSink::setRouter(Router router)
{
    installedRouter() = std::move(router);
}

bool LinkSink::open(const QUrl &link)
{
    if (const auto &router = installedRouter()) {
        return router(link);
    }
    AppLogger::defaultLogger().info(
        QStringLiteral("Links are not routed yet: %1").arg(AppLogger::quoted(link.toString())));
    return false;
}

platform::SingleInstance::Answer answerInstanceMessage(const QString &message,
                                                       const std::function<void()> &raiseWindow)
{
    using Answer = platform::SingleInstance::Answer;
    if (message == QLatin1String("activate")) {
        raiseWindow();
        return Answer::taken;
    }
    if (!isAppLink(message)) {
        AppLogger::defaultLogger().warning(
            QStringLiteral("Refused a message to the running app that is not a link"));
        return Answer::refused;
    }
    raiseWindow();
    return LinkSink::open(QUrl(message, QUrl::StrictMode)) ? Answer::taken : Answer::notTaken;
}

} // namespace quillary
