/*
 * Pictures the tag screens: the manager with tags and without, the tag selection, and the snippets
 * of one tag. The builders make a view over a view model and put it on a navigation stack above a
 * titled placeholder. The repositories and the alert service are passed in from outside, so they
 * must outlive the window; that is why the alert service and the empty repository are
 * function-local statics. One scene also gets a simulated pointer move before its picture is
 * taken.
 */
#include "Platform/Combine/PassthroughSubject.h"
#include "Platform/UI/ListView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "Quillary/App/AppDependencies.h"
#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Screens/TagsManagerView.h"
#include "Quillary/Screens/TagsManagerViewModel.h"
#include "Quillary/Screens/TagsSnippetsListView.h"
#include "Quillary/Screens/TagsSnippetsListViewModel.h"
#include "Quillary/Store/TagsRepositoryProtocol.h"
#include "Screenshots/ScreenRegistry.h"

#include <QCoreApplication>
#include <QListView>
#include <QMouseEvent>

namespace {

using quillary::AppDependencies;
using quillary::TagsManagerMode;

// Made on first use and shared by the tag scenes, so the models can go on using it after the
// builder has returned.
quillary::AlertService &alerts()
{
    static quillary::AlertService service;
    return service;
}

// The library of the empty picture: the seeded one has tags, this one none.
class NoTags : public quillary::TagsRepositoryProtocol
{
public:
    // Returns a reference, so the empty set has to be a member and not a temporary.
    const QSet<QString> &allTags() const override { return m_none; }
    platform::Publisher<QSet<QString>> tagsPublisher() const override
    {
        // Nothing sends on this subject, so a subscriber hears of no change and the screen stays
        // empty.
        return m_subject.publisher();
    }
    AddResult addTag(const QString &) override
    {
        // Adding, renaming and removing answer with an error, so no caller can take a change for
        // stored.
        return quillary::TagsRepositoryError::failedToStoreTag;
    }
    RenameResult renameTag(const QString &, const QString &) override
    {
        return quillary::TagsRepositoryError::failedToRenameTag;
    }
    std::optional<quillary::TagsRepositoryError> removeTag(const QString &) override
    {
        return quillary::TagsRepositoryError::failedToRemoveTag;
    }
    void setTag(const QString &, const QHash<QString, bool> &) override { }
    void reloadTags(bool) override { }
    std::vector<quillary::SnippetEntity> snippets(const QString &) const override { return {}; }
    void subscribeToChanges() override { }

private:
    QSet<QString> m_none;
    platform::PassthroughSubject<QSet<QString>> m_subject;
};

// A window with a stack whose bottom screen stands for the one the tag screen was opened from.
std::unique_ptr<QWidget> stackWindow(const QString &below, platform::ViewController *top)
{
    // Only the title matters here: the controller has no content and lies under the pushed screen.
    auto *root = new platform::ViewController;
    root->setTitle(below);
    auto *navigation = new platform::NavigationController(root);
    navigation->pushViewController(top, false);
    auto window = std::make_unique<platform::Window>();
    window->setRootViewController(navigation);
    return window;
}

// The mode is taken by value and moved into the model. The tags are a parameter so that the empty
// picture can swap in NoTags while the snippets still come from the shared repository.
std::unique_ptr<QWidget> makeManager(TagsManagerMode mode, quillary::TagsRepositoryProtocol &tags,
                                     const QString &title, const QString &below)
{
    auto &dependencies = AppDependencies::shared();
    auto *view = new quillary::TagsManagerView(std::make_unique<quillary::TagsManagerViewModel>(
        std::move(mode), nullptr, dependencies.snippetsRepository(), tags, alerts()));
    view->setTitle(title);
    return stackWindow(below, view);
}

// The hover buttons of the second row, as a pointer over it shows them.
void hoverSecondRow(QWidget &window)
{
    auto *list = window.findChild<platform::ListView *>(QStringLiteral("tagsList"));
    // With fewer than two rows there is nothing to hover, and the picture is taken without the
    // buttons.
    if (!list || list->view()->model()->rowCount() < 2) {
        return;
    }
    QWidget *viewport = list->view()->viewport();
    // Rows count from zero, so index 1 is the second one. visualRect answers in viewport
    // coordinates, which is why the event goes to the viewport and not to the list view itself.
    const QPointF at = list->view()->visualRect(list->view()->model()->index(1, 0)).center();
    // A move with no button held is what a hovering pointer sends.
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers before it returns, so the event can live on the stack.
    QCoreApplication::sendEvent(viewport, &move);
}

void registerTagScenes(screenshots::ScreenRegistry &registry)
{
    const QString settings = QStringLiteral("Settings");
    registry.add({QStringLiteral("tags-manager"), QSize(420, 520),
                  [settings] {
                      // The title is captured by value because this lambda runs long after the
                      // register function has ended.
                      return makeManager(
                          TagsManagerMode::manage(), AppDependencies::shared().tagsRepository(),
                          quillary::LocalizedStrings::tags::manager::title(), settings);
                  },
                  hoverSecondRow});
    registry.add({QStringLiteral("tags-manager-empty"),
                  QSize(420, 520),
                  [settings] {
                      static NoTags none;
                      return makeManager(TagsManagerMode::manage(), none,
                                         quillary::LocalizedStrings::tags::manager::title(),
                                         settings);
                  },
                  {}});
    registry.add({QStringLiteral("tags-select"),
                  QSize(420, 520),
                  [] {
                      // Opens with "release" and "web" already chosen.
                      return makeManager(TagsManagerMode::selectTags({"release", "web"}, {}),
                                         AppDependencies::shared().tagsRepository(),
                                         quillary::LocalizedStrings::tags::title(),
                                         quillary::LocalizedStrings::addSnippet::editTitle());
                  },
                  {}});
    registry.add({QStringLiteral("tag-snippets"),
                  QSize(420, 520),
                  [] {
                      auto &dependencies = AppDependencies::shared();
                      auto model = std::make_unique<quillary::TagsSnippetsListViewModel>(
                          QStringLiteral("web"), dependencies.snippetsRepository(),
                          dependencies.tagsRepository(), alerts());
                      // Loaded before the move, after which model is empty and can no longer be
                      // used here.
                      model->load();
                      auto *view = new quillary::TagsSnippetsListView(std::move(model));
                      view->setTitle(QStringLiteral("web"));
                      return stackWindow(quillary::LocalizedStrings::tags::manager::title(), view);
                  },
                  {}});
}

} // namespace

QUILLARY_SCREENSHOT_SCENES(registerTagScenes)
