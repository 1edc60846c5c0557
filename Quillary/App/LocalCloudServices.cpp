#include "Quillary/App/LocalCloudServices.h"

#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLink.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/CopyToPasteboard.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/ShowToast.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"
#include "Quillary/Store/SnippetEntity.h"

#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/UI/ViewController.h"

namespace quillary {

namespace strings = LocalizedStrings;

QString localCloudFailureText()
{
    return QStringLiteral("Could not connect to database");
}

LocalShareService::LocalShareService(SettingsRepositoryProtocol &settings,
                                     AlertServiceProtocol &alertService,
                                     PresenterProvider presenter)
    : m_settings(settings)
    , m_alertService(alertService)
    , m_presenter(std::move(presenter))
{ }

QString LocalShareService::privateLink(const QString &snippetId)
{
    return appLink::snippet(snippetId);
}

void LocalShareService::copyDeepLink(const SnippetEntity &snippet)
{
    copyToPasteboard(privateLink(snippet.id), PasteboardFormat::plainText);
    showToast(strings::shareService::snippetSharedInfo(), 1.5);
    logEvent(AnalyticsEvent::deeplinkCopy);
}

QCoro::Task<void> LocalShareService::showError(QString message)
{
    const QStringList buttons {strings::common::ok()};
    co_await m_alertService.showAlert(m_presenter ? m_presenter() : nullptr,
                                      strings::common::error(), message, buttons);
}

QCoro::Task<void> LocalShareService::shareSnippet(SnippetEntity snippet)
{
    // A link published earlier stays valid on the server; re-copying it needs no connection.
    const auto published = m_settings.sharedSnippets();
    if (const auto found = published.find(snippet.id); found != published.end()) {
        copyToPasteboard(found->second.url, PasteboardFormat::plainText);
        showToast(strings::shareService::snippetSharedInfo(), 1.5);
        co_return;
    }
    logEvent(AnalyticsEvent::couldNotShareSnippet);
    AppLogger::publicLinkShare().error(QStringLiteral("Could not publish a snippet: ")
                                       + localCloudFailureText());
    co_await showError(
        strings::shareService::errors::couldNotUploadSnippet(localCloudFailureText()));
}

QCoro::Task<void> LocalShareService::unshareSnippet(SnippetEntity snippet)
{
    for (;;) {
        if (!m_settings.sharedSnippets().count(snippet.id)) {
            co_return;
        }
        const QString forget = strings::shareService::forgetThisLink();
        const QString tryAgain = strings::common::tryAgain();
        const QStringList buttons {forget, tryAgain, strings::common::cancel()};
        const QString choice = co_await m_alertService.showAlert(
            m_presenter ? m_presenter() : nullptr, strings::common::error(),
            strings::shareService::errors::couldNotDeleteSnippet(), buttons);
        if (choice == forget) {
            auto published = m_settings.sharedSnippets();
            published.erase(snippet.id);
            if (!m_settings.setSharedSnippets(published)) {
                AppLogger::publicLinkShare().error(QStringLiteral("Could not forget a link: ")
                                                   + m_settings.lastError());
            }
            co_return;
        }
        if (choice != tryAgain) {
            co_return;
        }
    }
}

QCoro::Task<void> LocalShareService::openSharedSnippet(QString id, QString code)
{
    Q_UNUSED(id);
    Q_UNUSED(code);
    logEvent(AnalyticsEvent::couldNotDownloadSnippet);
    AppLogger::publicLinkShare().error(QStringLiteral("Could not download a shared snippet: ")
                                       + localCloudFailureText());
    co_await showError(strings::shareService::errors::couldNotDownloadSnippet());
}

} // namespace quillary
