/*
 * Imports a library dump from a picked file and tells the user how it went. The dump is read
 * first, then the user may be asked what to do with existing cloud shares, and the database is
 * written last. Each step can end the import, so shares are deleted only once the dump has been
 * read, and the library is touched only once a requested deletion has succeeded. The services
 * passed in at construction do the actual reading, deleting, importing and alerting. A separate
 * free function deletes shares and confirms that none remain.
 */
#include "Quillary/Settings/DocumentPickerDelegate.h"

#include "Quillary/Cloud/CloudKitShareServiceProtocol.h"
#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Store/DatabaseDumpServiceProtocol.h"
#include "Quillary/Store/DatabaseImportError.h"

#include "Platform/UI/ViewController.h"

#include <QPointer>

#include <stdexcept>

namespace quillary {

// Success is judged by fetching the shares again, not by deleteAllShares returning normally. With
// 2 left it throws "Not every share could be deleted: 2 left."; an exception from either call goes
// straight to the caller.
QCoro::Task<void> deleteEveryShare(CloudKitShareServiceProtocol &shareService)
{
    co_await shareService.deleteAllShares();
    const std::vector<platform::Share> left = co_await shareService.fetchShares();
    if (!left.empty()) {
        throw std::runtime_error(QStringLiteral("Not every share could be deleted: %1 left.")
                                     .arg(left.size())
                                     .toStdString());
    }
}

DocumentPickerDelegate::DocumentPickerDelegate(Services services)
    : m_services(std::move(services))
{ }

// Gives the alert's title and message, in that order.
std::pair<QString, QString> DocumentPickerDelegate::failureMessage(const DatabaseImportError &error)
{
    namespace sync = LocalizedStrings::about::sync;
    const QString title = LocalizedStrings::common::error();
    switch (error.kind()) {
    case DatabaseImportError::Kind::couldNotAccessFile:
        return {title, sync::couldNotReadFile()};
    case DatabaseImportError::Kind::couldNotReadJson:
        return {title, sync::incorrectDatabaseFile()};
    case DatabaseImportError::Kind::couldNotImport:
        return {title, sync::couldNotImport()};
    case DatabaseImportError::Kind::incorrectVersion:
        return {title, sync::incorrectDatabaseVersion()};
    case DatabaseImportError::Kind::emptyDatabase:
        return {title, sync::emptyDatabase()};
    }
    // Reached only by a value outside the listed kinds. With no default label, a compiler can warn
    // when a new kind is missing from the switch.
    return {title, sync::couldNotImport()};
}

QCoro::Task<void> DocumentPickerDelegate::showMessage(QString title, QString message)
{
    const QStringList buttons {LocalizedStrings::common::ok()};
    // The presenter is looked up when the alert is shown, not remembered from the start of the
    // import, since the screen may have changed while waiting.
    co_await m_services.alerts.showAlert(m_services.presenter(), title, message, buttons);
}

QCoro::Task<void> DocumentPickerDelegate::importDatabase(QStringList paths)
{
    namespace sync = LocalizedStrings::about::sync;
    if (paths.isEmpty()) {
        co_await showMessage(LocalizedStrings::common::error(), sync::couldNotReadFile());
        co_return;
    }
    // The file is read once, before anything is asked or deleted: a file that is no dump of ours
    // must not cost the user their shares.
    std::optional<DatabaseDump> dump;
    // Carries the message out of the catch block, because co_await is not allowed inside a
    // handler. Both the read and the import use it.
    std::optional<std::pair<QString, QString>> failed;
    try {
        // Only the first path is used. Exceptions other than DatabaseImportError are not turned
        // into a message here and leave through the task.
        dump = m_services.dumpService.readDatabaseDump(paths.first());
    } catch (const DatabaseImportError &error) {
        failed = failureMessage(error);
    }
    if (failed) {
        co_await showMessage(failed->first, failed->second);
        co_return;
    }

    // Both keep and remove go on to the import; only cancel ends it here, without a further
    // message.
    const ShareAnswer answer = co_await askToDeleteSharesBeforeImport();
    if (answer == ShareAnswer::cancel) {
        co_return;
    }
    if (answer == ShareAnswer::remove) {
        // A plain pointer: the delegate keeps the share side alive, and the coroutine frame then
        // holds nothing that needs destroying.
        ImportSharesProtocol *shares = m_services.shares.get();
        // Holds the original exception past the end of the handler, so that the alert can be
        // awaited outside it and still receive the error.
        std::exception_ptr failure;
        try {
            co_await m_services.alerts.performWithProgress(
                LocalizedStrings::collaboration::progress::deletingAllShares(),
                [shares]() -> QCoro::Task<void> { co_await shares->deleteAllShares(); });
        } catch (const std::exception &error) {
            // The overlay only shows the work; the failure is told here, and the library stays
            // as it was.
            const QString reason = QString::fromUtf8(error.what());
            AppLogger::database().error(
                QStringLiteral("Import stopped, shares not deleted: ") + reason, true);
            failure = std::current_exception();
        }
        if (failure) {
            co_await m_services.alerts.showErrorAlert(m_services.presenter(),
                                                      LocalizedStrings::common::error(),
                                                      sync::couldNotImport(), failure);
            co_return;
        }
    }

    try {
        // The dump has a value here, since a failed read has already left the coroutine, and
        // failed is still empty for the same reason.
        m_services.dumpService.importDatabase(*dump);
    } catch (const DatabaseImportError &error) {
        failed = failureMessage(error);
    }
    if (failed) {
        co_await showMessage(failed->first, failed->second);
        co_return;
    }
    co_await showMessage(sync::title(), sync::success());
}

QCoro::Task<DocumentPickerDelegate::ShareAnswer>
DocumentPickerDelegate::askToDeleteSharesBeforeImport()
{
    ImportSharesProtocol &shares = *m_services.shares;
    // Outside a cloud container the import goes on without a question and without fetching shares.
    if (!shares.isCloudContainer()) {
        co_return ShareAnswer::keep;
    }
    bool any = false;
    try {
        any = co_await shares.hasShares();
    } catch (const std::exception &) {
        // Shares that cannot be fetched are treated as none.
        any = false;
    }
    if (!any) {
        co_return ShareAnswer::keep;
    }
    namespace ask = LocalizedStrings::collaboration::askToDeleteShares;
    std::unique_ptr<platform::ViewController> fallback;
    platform::ViewController *presenter = m_services.presenter();
    if (!presenter) {
        fallback = std::make_unique<platform::ViewController>();
        presenter = fallback.get();
    }
    const QStringList buttons {ask::keepSharedSnippets(), ask::deleteSharedSnippets(),
                               LocalizedStrings::common::cancel()};
    const QString tapped = co_await m_services.alerts.showAlert(presenter, ask::message(),
                                                                ask::informativeText(), buttons);
    // The answer comes back as the button's text, so it is compared with the same strings that
    // labelled the buttons; these must differ from each other in every language.
    if (tapped == ask::keepSharedSnippets()) {
        logEvent(AnalyticsEvent::keepSharesBeforeImport);
        co_return ShareAnswer::keep;
    }
    if (tapped == ask::deleteSharedSnippets()) {
        // Reachability is checked only after the user chose deletion, and the event is logged only
        // when the cloud can be reached. Offline, the user gets an explanation and the whole
        // import is cancelled, with shares and library unchanged.
        if (co_await shares.isCloudReachable()) {
            logEvent(AnalyticsEvent::deleteSharesBeforeImport);
            co_return ShareAnswer::remove;
        }
        const QStringList ok {LocalizedStrings::common::ok()};
        co_await m_services.alerts.showAlert(
            m_services.presenter(), LocalizedStrings::error::checkInternetConnection(),
            LocalizedStrings::error::cannotDeleteSharedSnippetsNoInternet(), ok);
        co_return ShareAnswer::cancel;
    }
    // Covers the cancel button and any answer that matches neither of the other two, so an unknown
    // answer deletes and imports nothing.
    co_return ShareAnswer::cancel;
}

} // namespace quillary
