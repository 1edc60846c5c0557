/*
 * Builds the collaboration menu sheets and the shares list pushed inside them. Both menu entry
 * points create the navigation stack first, because the callbacks handed to the menu need it, then
 * pass stack and menu to one shared presenter. A chosen action waits in the stack's dismissal
 * callback before it runs; a request to add snippets pushes a shares list onto the same stack
 * instead. Callbacks that outlive the call track the stack by QPointer and the model by weak_ptr,
 * and check them when they fire.
 */
#include "Quillary/Collaboration/CollaborationPresenters.h"

#include "Quillary/Collaboration/CollaborationMenuView.h"
#include "Quillary/Collaboration/CollaborationMenuViewModel.h"
#include "Quillary/Collaboration/SharesListView.h"
#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"

#include <QPointer>

namespace quillary {

namespace {

// Keeps the action alive while its task runs: a lambda coroutine's captures live in the lambda.
QCoro::Task<void> runHeld(std::shared_ptr<const CollaborationAction> action)
{
    // The action is called through the pointer parameter, which the coroutine frame keeps for the
    // whole await.
    co_await (*action)();
}

// Closes the sheet, and only once it has gone starts the action.
CollaborationActionHandler runAfterDismissal(platform::NavigationController *stack)
{
    QPointer<platform::NavigationController> guard(stack);
    return [guard](CollaborationAction action) {
        // Moved into shared storage so that the dismissal callback copies just a pointer, and
        // runHeld can keep the action past that callback.
        auto held = std::make_shared<const CollaborationAction>(std::move(action));
        // Without a stack there is no dismissal to wait for, so the action is dropped unrun.
        if (!guard) {
            return;
        }
        // The returned task is discarded: a QCoro task starts at once and goes on after its handle
        // is destroyed.
        guard->dismiss(true, [held] { runHeld(held); });
    };
}

// The sheet around a menu: one stack, the menu its only screen, a Done button that closes it.
void presentMenu(platform::ViewController &presenter, platform::NavigationController *stack,
                 platform::ViewController *menu)
{
    menu->setTitle(LocalizedStrings::collaboration::contextMenu::title());
    QPointer<platform::NavigationController> guard(stack);
    menu->navigationItem()->setRightItems({new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Done,
        [guard] {
            if (guard) {
                guard->dismiss(true);
            }
        },
        menu)});
    stack->setViewControllers({menu});
    stack->setObjectName(QStringLiteral("collaborationSheet"));
    stack->setModalPresentationStyle(platform::ViewController::PresentationStyle::Sheet);
    // A refused presentation leaves the stack for this function to delete, which also nulls the
    // guards held by the menu's callbacks.
    if (!presenter.present(stack, true)) {
        delete stack;
    }
}

// Both showSharesList overloads end here, so one snippet and many follow the same path: pick a
// share, dismiss, add.
void pushSharesList(platform::NavigationController &stack, std::vector<SnippetEntity> snippets,
                    const std::shared_ptr<CollaborationMenuViewModel> &viewModel)
{
    QPointer<platform::NavigationController> guard(&stack);
    std::weak_ptr<CollaborationMenuViewModel> weak = viewModel;
    auto *list = new SharesListView(viewModel, [guard, weak, snippets](platform::Share share) {
        if (!guard) {
            return;
        }
        // The captures are copied again for the dismissal callback, so it does not depend on the
        // list's handler still existing by then.
        guard->dismiss(true, [weak, snippets, share] {
            // The model is locked only here, after the sheet has closed, not when the row was
            // picked.
            if (auto model = weak.lock()) {
                model->addSnippets(snippets, share);
            }
        });
    });
    stack.pushViewController(list, true);
}

} // namespace

void showCollaborationMenu(platform::ViewController &presenter, const SnippetEntity &snippet,
                           const std::shared_ptr<CollaborationMenuViewModel> &viewModel)
{
    auto *stack = new platform::NavigationController;
    QPointer<platform::NavigationController> guard(stack);
    std::weak_ptr<CollaborationMenuViewModel> weak = viewModel;
    auto *menu = new CollaborationMenuView(viewModel, snippet, runAfterDismissal(stack),
                                           [guard, weak, snippet] {
                                               auto model = weak.lock();
                                               if (guard && model) {
                                                   showSharesList(*guard, snippet, model);
                                               }
                                           });
    presentMenu(presenter, stack, menu);
}

void showCollaborationMenu(platform::ViewController &presenter, const QString &collection,
                           std::vector<SnippetEntity> snippets,
                           const std::shared_ptr<CollaborationMenuViewModel> &viewModel)
{
    auto *stack = new platform::NavigationController;
    QPointer<platform::NavigationController> guard(stack);
    std::weak_ptr<CollaborationMenuViewModel> weak = viewModel;
    // The collection menu passes back the snippets to add, so unlike in the single-snippet
    // overload the callback captures none.
    auto *menu = new CollaborationCollectionMenuView(
        viewModel, collection, std::move(snippets), runAfterDismissal(stack),
        [guard, weak](std::vector<SnippetEntity> toAdd) {
            auto model = weak.lock();
            if (guard && model) {
                showSharesList(*guard, std::move(toAdd), model);
            }
        });
    presentMenu(presenter, stack, menu);
}

void showSharesList(platform::NavigationController &stack, const SnippetEntity &snippet,
                    const std::shared_ptr<CollaborationMenuViewModel> &viewModel)
{
    pushSharesList(stack, {snippet}, viewModel);
}

void showSharesList(platform::NavigationController &stack, std::vector<SnippetEntity> snippets,
                    const std::shared_ptr<CollaborationMenuViewModel> &viewModel)
{
    pushSharesList(stack, std::move(snippets), viewModel);
}

} // namespace quillary
