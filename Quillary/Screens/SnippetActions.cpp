#include "Quillary/Screens/SnippetActions.h"

#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/SnippetShareStateProtocol.h"
#include "Quillary/Store/SnippetEntity.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "Platform/UI/AlertController.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ViewController.h"

#include <QPointer>

#include <memory>
#include <stdexcept>

namespace quillary {

namespace {

// Presents the alert, or deletes it when the screen cannot present it now; the answer then never
// comes.
QCoro::Task<platform::AlertController::Result> presentAlert(platform::ViewController &presenter,
                                                            platform::AlertController *alert)
{
    if (!presenter.present(alert, true)) {
        delete alert;
        co_return platform::AlertController::Result {};
    }
    co_return co_await alert->completion();
}

QCoro::Task<void> askToDelete(platform::ViewController &presenter, QString message,
                              std::function<void()> completion)
{
    // Confirmations are centred alerts on every screen size here.
    auto *alert = new platform::AlertController(QString(), message,
                                                platform::AlertController::Style::Alert);
    alert->addAction(LocalizedStrings::common::delete_(),
                     platform::AlertController::ActionStyle::Destructive);
    alert->addAction(LocalizedStrings::common::cancel(),
                     platform::AlertController::ActionStyle::Cancel);
    const platform::AlertController::Result result = co_await presentAlert(presenter, alert);
    if (result.index == 0 && completion) {
        completion();
    }
}

QCoro::Task<void> alertWithOK(platform::ViewController &presenter, QString title, QString message)
{
    auto *alert
        = new platform::AlertController(title, message, platform::AlertController::Style::Alert);
    alert->addAction(LocalizedStrings::common::ok(),
                     platform::AlertController::ActionStyle::Default);
    co_await presentAlert(presenter, alert);
}

QCoro::Task<void> promptForName(platform::ViewController &presenter,
                                std::function<void(const QString &)> completion)
{
    auto *alert = new platform::AlertController(
        QString(), LocalizedStrings::selectionList::addAlert::message(),
        platform::AlertController::Style::Alert);
    platform::AlertController::TextField field;
    field.placeholder = LocalizedStrings::selectionList::addAlert::placeholder();
    alert->addTextField(field);
    alert->addAction(LocalizedStrings::common::rename(),
                     platform::AlertController::ActionStyle::Default);
    alert->addAction(LocalizedStrings::common::cancel(),
                     platform::AlertController::ActionStyle::Cancel);
    const platform::AlertController::Result result = co_await presentAlert(presenter, alert);
    if (result.index == 0 && !result.texts.isEmpty() && completion) {
        completion(trimmedNonEmpty(result.texts.first()).value_or(QString()));
    }
}

// The snippet with the id as the list holds it now, and its row; none when it has left.
const SnippetEntity *listedSnippet(const TableViewWithSnippetsProtocol &snippets, const QString &id,
                                   int *row = nullptr)
{
    const int count = snippets.snippetCount();
    for (int i = 0; i < count; ++i) {
        const SnippetEntity *snippet = snippets.snippetAt(i);
        if (snippet && snippet->id == id) {
            if (row) {
                *row = i;
            }
            return snippet;
        }
    }
    return nullptr;
}

} // namespace

bool editSnippet(platform::ViewController &presenter, const SnippetEntity &snippet,
                 const SnippetActionsServices &services)
{
    if (!services.shareState.canUpdate(snippet)) {
        showAlert(presenter, LocalizedStrings::collaboration::error::noPermissionToEdit::title(),
                  LocalizedStrings::collaboration::error::noPermissionToEdit::message());
        return false;
    }
    if (!services.snippetsRepository.isModelVersionSupported(snippet.id)) {
        showAlert(presenter, LocalizedStrings::common::error(),
                  LocalizedStrings::collaboration::error::updateFailedDetectedNewerVersion());
        return false;
    }
    presentAddSnippet(presenter, AddSnippetViewController::Mode::edit(snippet), std::nullopt, false,
                      services);
    return true;
}

AddSnippetViewController *presentAddSnippet(platform::ViewController &presenter,
                                            const AddSnippetViewController::Mode &mode,
                                            const std::optional<QString> &collection, bool log,
                                            const SnippetActionsServices &services)
{
    if (log) {
        logEvent(AnalyticsEvent::addSnippetTapped);
    }
    if (!services.makeAddSnippetScreen) {
        return nullptr;
    }
    AddSnippetViewController *screen = services.makeAddSnippetScreen();
    screen->configure(mode, collection);
    auto *stack = new platform::NavigationController(screen);
    stack->setModalPresentationStyle(platform::ViewController::PresentationStyle::FullScreen);
    if (!presenter.present(stack, true)) {
        delete stack;
        return nullptr;
    }
    return screen;
}

void confirmDeleteSnippet(platform::ViewController &presenter, const SnippetEntity &snippet,
                          const SnippetActionsServices &services, std::function<void()> completion)
{
    // Until the cloud sharing service exists, what may be changed may also be deleted.
    if (!services.shareState.canUpdate(snippet)) {
        showAlert(presenter, LocalizedStrings::collaboration::error::noPermissionToDelete::title(),
                  LocalizedStrings::collaboration::error::noPermissionToDelete::message());
        return;
    }
    askToDelete(presenter, LocalizedStrings::snippetDetails::deleteAlert::message(),
                std::move(completion));
}

void showAlert(platform::ViewController &presenter, const QString &title, const QString &message)
{
    alertWithOK(presenter, title, message);
}

QCoro::Task<void> showErrorAlert(platform::ViewController *presenter, QString message,
                                 std::exception_ptr error, AlertServiceProtocol &alertService)
{
    co_await alertService.showErrorAlert(presenter, message, QString(), error);
}

void reportSnippetDeleteFailure(platform::ViewController *presenter, std::exception_ptr error,
                                AlertServiceProtocol *alertService, const AppLogger &logger)
{
    logger.error(QStringLiteral("Could not delete snippet: ")
                     + AlertService::localizedDescription(error),
                 true);
    logEvent(AnalyticsEvent::errorPresented);
    if (alertService) {
        showErrorAlert(presenter, LocalizedStrings::error::couldNotDeleteSnippet(), error,
                       *alertService);
    }
}

void collaborate(platform::ViewController &presenter, const SnippetEntity &snippet,
                 const SnippetActionsServices &services)
{
    if (services.showCollaborationMenu) {
        services.showCollaborationMenu(presenter, snippet);
        return;
    }
    services.alertService.showCloudUnreachableAlert(&presenter);
}

void confirmDeleteCollection(platform::ViewController &presenter, const QString &collection,
                             std::function<void()> completion)
{
    askToDelete(presenter, LocalizedStrings::collections::deleteCollection::message(collection),
                std::move(completion));
}

void askForName(platform::ViewController &presenter,
                std::function<void(const QString &)> completion)
{
    promptForName(presenter, std::move(completion));
}

SnippetRowActionHandlers snippetRowActionHandlers(
    const SnippetActionsServices &services,
    std::function<void(const SnippetEntity &, platform::ViewController &)> fillAndCopy)
{
    SnippetRowActionHandlers handlers;
    handlers.fillAndCopy
        = [fillAndCopy](platform::ViewController &list, const SnippetEntity &snippet) {
              if (fillAndCopy) {
                  fillAndCopy(snippet, list);
              }
          };
    handlers.edit = [services](platform::ViewController &list, const SnippetEntity &snippet) {
        editSnippet(list, snippet, services);
    };
    handlers.collaborate
        = [services](platform::ViewController &list, const SnippetEntity &snippet) {
              collaborate(list, snippet, services);
          };
    handlers.confirmDelete
        = [services](platform::ViewController &list, const SnippetEntity &snippet,
                     std::function<void()> confirmed) {
              confirmDeleteSnippet(list, snippet, services, std::move(confirmed));
          };
    return handlers;
}

platform::ListView::ActionsProvider snippetSwipeActions(platform::ViewController &list,
                                                        TableViewWithSnippetsProtocol &snippets,
                                                        SnippetRowActionHandlers handlers)
{
    const QPointer<platform::ViewController> guard(&list);
    TableViewWithSnippetsProtocol *rows = &snippets;
    const auto shared = std::make_shared<const SnippetRowActionHandlers>(std::move(handlers));
    return [guard, rows, shared](const QVariant &value) -> QList<platform::ListView::RowAction> {
        const QString id = value.toString();
        const auto current = [guard, rows, id]() -> std::optional<SnippetEntity> {
            if (!guard) {
                return std::nullopt;
            }
            const SnippetEntity *snippet = listedSnippet(*rows, id);
            return snippet ? std::optional<SnippetEntity>(*snippet) : std::nullopt;
        };
        using Action = platform::ListView::RowAction;
        Action fill {LocalizedStrings::fillForm::fillAndCopy(), QStringLiteral("doc.on.doc"), false,
                     [guard, shared, current](const QVariant &) {
                         logEvent(AnalyticsEvent::fillAndCopyTapped);
                         if (const auto snippet = current(); snippet && shared->fillAndCopy) {
                             shared->fillAndCopy(*guard, *snippet);
                         }
                     }};
        Action edit {LocalizedStrings::snippetActions::edit(), QStringLiteral("square.and.pencil"),
                     false, [guard, shared, current](const QVariant &) {
                         if (const auto snippet = current(); snippet && shared->edit) {
                             shared->edit(*guard, *snippet);
                         }
                     }};
        Action share {LocalizedStrings::collaboration::actionSheet::collaborate(),
                      QStringLiteral("person.2"), false,
                      [guard, shared, current](const QVariant &) {
                          if (const auto snippet = current(); snippet && shared->collaborate) {
                              shared->collaborate(*guard, *snippet);
                          }
                      }};
        Action remove {LocalizedStrings::common::delete_(), QStringLiteral("trash"), true,
                       [guard, rows, shared, current](const QVariant &) {
                           const auto snippet = current();
                           if (!snippet || !shared->confirmDelete) {
                               return;
                           }
                           shared->confirmDelete(*guard, *snippet,
                                                 [guard, rows, deleted = *snippet]() {
                                                     if (!guard) {
                                                         return;
                                                     }
                                                     // The rows may have moved while the question
                                                     // was open.
                                                     int row = -1;
                                                     listedSnippet(*rows, deleted.id, &row);
                                                     rows->deleteSnippet(deleted, row);
                                                 });
                       }};
        return {fill, edit, share, remove};
    };
}

} // namespace quillary
