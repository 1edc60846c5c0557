#pragma once

#include "Quillary/Screens/AddSnippetViewController.h"
#include "Quillary/Screens/TableViewWithSnippetsProtocol.h"
#include "Quillary/Store/SnippetEntity.h"

#include "Platform/UI/ListView.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

namespace platform {
class ViewController;
}

namespace quillary {

class AlertServiceProtocol;
class AppLogger;
class SnippetShareStateProtocol;
class SnippetsRepositoryProtocol;

// The actions that every list of snippets and several screens share, shown over the screen the
// user acted on. They run on the main thread; every text is one of the strings table's.

// What the actions ask of the app's services.
struct SnippetActionsServices
{
    SnippetsRepositoryProtocol &snippetsRepository;
    // May the user change (and so delete) the snippet's record.
    SnippetShareStateProtocol &shareState;
    AlertServiceProtocol &alertService;
    // Makes the add/edit screen with the services of its program; none: nothing is opened.
    std::function<AddSnippetViewController *()> makeAddSnippetScreen = {};
    // Presents the collaboration menu of a snippet over the screen; none: the cloud is out of
    // reach, which the alert service says.
    std::function<void(platform::ViewController &presenter, const SnippetEntity &)>
        showCollaborationMenu = {};
};

// Opens the editor for the snippet once the user may change it and the stored record is of a
// version this program writes; otherwise tells the user why not. True when the checks passed.
// The editor is presented full screen in a navigation stack of its own.
bool editSnippet(platform::ViewController &presenter, const SnippetEntity &snippet,
                 const SnippetActionsServices &services);

// Presents the add/edit screen in the mode, full screen in a navigation stack of its own, after
// logging addSnippetTapped when asked to. Returns the screen, or none when it could not be shown.
AddSnippetViewController *presentAddSnippet(platform::ViewController &presenter,
                                            const AddSnippetViewController::Mode &mode,
                                            const std::optional<QString> &collection, bool logEvent,
                                            const SnippetActionsServices &services);

// Asks whether to delete the snippet; `completion` runs only when the user confirms, after the
// question has gone. A snippet the user may not delete gets the reason instead, and no question.
void confirmDeleteSnippet(platform::ViewController &presenter, const SnippetEntity &snippet,
                          const SnippetActionsServices &services, std::function<void()> completion);

// A plain alert with one "OK" button.
void showAlert(platform::ViewController &presenter, const QString &title, const QString &message);

// The error alert of the alert service, which offers the error's own description; completes
// when the alert has been closed (at once when it could not be shown).
QCoro::Task<void> showErrorAlert(platform::ViewController *presenter, QString message,
                                 std::exception_ptr error, AlertServiceProtocol &alertService);

// A deletion the store refused: "Could not delete snippet: " and the error logged at error level
// (also to the crash-report log), `errorPresented` counted, and the error alert
// "error.couldNotDeleteSnippet" shown over the screen; without an alert service it is logged only.
void reportSnippetDeleteFailure(platform::ViewController *presenter, std::exception_ptr error,
                                AlertServiceProtocol *alertService, const AppLogger &logger);

// The collaboration menu of one snippet, as the services present it.
void collaborate(platform::ViewController &presenter, const SnippetEntity &snippet,
                 const SnippetActionsServices &services);

// Asks whether to delete the collection ("collections.deleteCollection.message" with its name);
// `completion` runs only when the user confirms, after the question has gone.
void confirmDeleteCollection(platform::ViewController &presenter, const QString &collection,
                             std::function<void()> completion);

// Asks for a name ("selectionList.addAlert.message"): "Rename" hands the text trimmed of white
// space and line breaks, possibly empty, to `completion`; cancel calls nothing.
void askForName(platform::ViewController &presenter,
                std::function<void(const QString &)> completion);

// What the four row actions do with the snippet they were opened for, each given the list as
// the presenting screen.
struct SnippetRowActionHandlers
{
    using Action = std::function<void(platform::ViewController &list, const SnippetEntity &)>;
    Action fillAndCopy;
    Action edit;
    Action collaborate;
    // Runs `confirmed` once the user has confirmed; never when the user cancels or may not
    // delete the snippet.
    std::function<void(platform::ViewController &list, const SnippetEntity &,
                       std::function<void()> confirmed)>
        confirmDelete;
};

// The handlers the app's lists use: the given fill and copy, editSnippet, collaborate and
// confirmDeleteSnippet.
SnippetRowActionHandlers snippetRowActionHandlers(
    const SnippetActionsServices &services,
    std::function<void(const SnippetEntity &, platform::ViewController &)> fillAndCopy);

// The row actions of a snippet list, in this order: fill and copy, edit, collaborate, delete,
// offered by the list's context menu and hover buttons. Each action is bound to the snippet the
// menu was opened for (a row's value is its snippet's id) and looks it up in the list when it
// runs: one that has left the list meanwhile is left alone (fill and copy still logs that it was
// tapped). A confirmed deletion goes to the list's deleteSnippet with the row the snippet has
// then. The list is held weakly; once it is gone the actions do nothing.
platform::ListView::ActionsProvider snippetSwipeActions(platform::ViewController &list,
                                                        TableViewWithSnippetsProtocol &snippets,
                                                        SnippetRowActionHandlers handlers);

template<typename List>
platform::ListView::ActionsProvider snippetSwipeActions(List &list,
                                                        SnippetRowActionHandlers handlers)
{
    return snippetSwipeActions(static_cast<platform::ViewController &>(list),
                               static_cast<TableViewWithSnippetsProtocol &>(list),
                               std::move(handlers));
}

} // namespace quillary
