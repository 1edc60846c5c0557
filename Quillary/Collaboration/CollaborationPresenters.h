#pragma once

#include "Quillary/Store/SnippetEntity.h"

#include <QString>

#include <memory>
#include <vector>

namespace platform {
class NavigationController;
class ViewController;
} // namespace platform

namespace quillary {

class CollaborationMenuViewModel;

// The collaboration menus as sheets over the library screens: a navigation stack titled
// "collaboration.contextMenu.title" with a Done button that closes it and runs nothing. A chosen
// action starts only once the sheet has gone, so its progress overlay and alerts show over the
// screen below; picking a share in the shares list closes the whole sheet and then adds the
// snippets to it. The model outlives every sheet; they hold it weakly and do nothing once it is
// gone.
void showCollaborationMenu(platform::ViewController &presenter, const SnippetEntity &snippet,
                           const std::shared_ptr<CollaborationMenuViewModel> &viewModel);
void showCollaborationMenu(platform::ViewController &presenter, const QString &collection,
                           std::vector<SnippetEntity> snippets,
                           const std::shared_ptr<CollaborationMenuViewModel> &viewModel);
void showSharesList(platform::NavigationController &stack, const SnippetEntity &snippet,
                    const std::shared_ptr<CollaborationMenuViewModel> &viewModel);
void showSharesList(platform::NavigationController &stack, std::vector<SnippetEntity> snippets,
                    const std::shared_ptr<CollaborationMenuViewModel> &viewModel);

} // namespace quillary
