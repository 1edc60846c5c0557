/*
 * Pictures the snippet list of the "Work" collection, once filtered by tags and once with a row
 * marked as shared. The list reads its mode and its tag filter from the app's shared repositories,
 * so the builder writes both there before it creates the list. The filter is cleared again when
 * the window is destroyed, while the mode stays until something sets it anew.
 */
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "Quillary/App/AppDependencies.h"
#include "Quillary/Foundation/SystemDispatchQueue.h"
#include "Quillary/Placeholders/SnippetShareStateProtocol.h"
#include "Quillary/Screens/SnippetsViewController.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"
#include "Screenshots/ScreenRegistry.h"
#include "Screenshots/SeedLibrary.h"

namespace {

// The picture of a list with a shared row: the library has no cloud account here, so the share
// state of one seeded snippet is given to the list directly.
class OneSharedSnippet : public quillary::SnippetShareStateProtocol
{
public:
    bool canUpdate(const quillary::SnippetEntity &) override { return true; }
    bool isShared(const quillary::SnippetEntity &snippet) override
    {
        // Compares ids, not names, so the snippet has to be seeded under exactly this name for a
        // row to show as shared.
        return snippet.id == screenshots::seededSnippetId(QStringLiteral("Release notes"));
    }
};

// The tags default to none, which also overwrites a filter left by an earlier caller. shareState
// may be null and is passed on as a bare pointer, so the caller keeps it alive as long as the
// window.
std::unique_ptr<QWidget> makeSnippetList(quillary::SnippetListMode mode,
                                         quillary::SnippetShareStateProtocol *shareState,
                                         const QStringList &chosenTags = {})
{
    auto &dependencies = quillary::AppDependencies::shared();
    dependencies.settingsRepository().setSnippetListMode(mode);
    dependencies.snippetsRepository().setSelectedTags(chosenTags);
    // The services are filled by position, so the order here must follow the struct's fields; the
    // null and nullopt entries hold the places of services this list goes without.
    quillary::SnippetsViewController::Services services {dependencies.snippetsRepository(),
                                                         dependencies.settingsRepository(),
                                                         quillary::SystemDispatchQueue::mainQueue(),
                                                         shareState,
                                                         nullptr,
                                                         std::nullopt,
                                                         nullptr,
                                                         &dependencies.tagsRepository()};
    auto *list = new quillary::SnippetsViewController(std::move(services));
    list->setCollection(QStringLiteral("Work"));
    // A phone's list: the split view is collapsed, so the list has its own add button.
    list->setShowsAddButton(true);
    auto window = std::make_unique<platform::Window>();
    window->setRootViewController(new platform::NavigationController(list));
    // The chosen tags are the library's filter: the next picture starts without it.
    QObject::connect(window.get(), &QObject::destroyed, [] {
        // The lambda captures nothing and asks for the repository afresh, so it does not touch the
        // window being destroyed. Between the light and the dark picture the filter is dropped
        // here and set again by the next make call.
        quillary::AppDependencies::shared().snippetsRepository().setSelectedTags({});
    });
    return window;
}

void registerSnippetListScenes(screenshots::ScreenRegistry &registry)
{
    registry.add({QStringLiteral("snippets-list"),
                  QSize(420, 520),
                  [] {
                      return makeSnippetList(quillary::SnippetListMode::descriptionOrExcerpt,
                                             nullptr,
                                             {QStringLiteral("python"), QStringLiteral("release"),
                                              QStringLiteral("report")});
                  },
                  {}});
    registry.add({QStringLiteral("snippets-list-format-and-collection"),
                  QSize(420, 520),
                  [] {
                      // Static because the list uses it after this lambda has returned; a local
                      // would leave the list with a dangling pointer.
                      static OneSharedSnippet shared;
                      return makeSnippetList(quillary::SnippetListMode::formatAndCollection,
                                             &shared);
                  },
                  {}});
}

} // namespace

QUILLARY_SCREENSHOT_SCENES(registerSnippetListScenes)
