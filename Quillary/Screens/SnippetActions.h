#pragma once

#include "Quillary/Screens/AddSnippetViewController.h"
#include "Quillary/Store/SnippetEntity.h"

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

// The collaboration menu of one snippet. Collaboration needs the cloud layer's share service;
// without it the menu ends at once in the error its first server step would give.
QCoro::Task<void> showCollaborationMenu(platform::ViewController *presenter, SnippetEntity snippet,
                                        AlertServiceProtocol &alertService);

} // namespace quillary
