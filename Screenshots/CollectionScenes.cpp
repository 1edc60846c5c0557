/*
 * Shows the collections column in three scenes: with a collection selected, with an empty library,
 * and with a search under way. One factory assembles the screen from the app's shared services and
 * exchanges just the snippet library when a scene supplies its own. The steps then find the screen
 * inside the finished window and operate it. The empty library answers reads with nothing and
 * ignores writes, so the empty state does not depend on the seed.
 */
#include "Platform/Combine/CurrentValueSubject.h"
#include "Platform/Combine/PassthroughSubject.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/SearchController.h"
#include "Platform/UI/Window.h"
#include "Quillary/App/AppDependencies.h"
#include "Quillary/App/SharedServices.h"
#include "Quillary/Cloud/CloudKitShareServiceProtocol.h"
#include "Quillary/Placeholders/SnippetShareStateProtocol.h"
#include "Quillary/Screens/CollectionViewController.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"
#include "Screenshots/ScreenRegistry.h"

namespace {

// A library without a snippet, for the empty state; nothing is ever written to it.
class EmptyLibrary : public quillary::SnippetsRepositoryProtocol
{
public:
    // Returned by reference, so the empty list has to be a member; a temporary would be gone
    // before the caller could read it.
    const std::vector<quillary::SnippetEntity> &allSnippets() const override { return m_none; }
    const std::vector<quillary::SnippetEntity> &snippetsCollection() const override
    {
        return m_none;
    }
    const std::optional<QString> &selectedCollection() const override { return m_collection; }
    const QStringList &selectedTags() const override { return m_tags; }
    // The subject starts with the same empty list that selectedTags returns, and as
    // setSelectedTags does nothing, the two stay in step.
    platform::Publisher<QStringList> selectedTagsPublisher() const override
    {
        return m_tagsSubject.publisher();
    }
    // Nothing in this class sends on the subject, so subscribers are never told of a change.
    platform::Publisher<quillary::DatabaseChanges> changesetPublisher() const override
    {
        return m_changes.publisher();
    }
    std::vector<quillary::SnippetEntity> fetchAllSnippets() override { return {}; }
    std::vector<quillary::SnippetEntity> filterSnippets(const platform::Predicate &,
                                                        const quillary::CollectionScope &,
                                                        const QStringList &) override
    {
        return {};
    }
    // The changing operations are empty, so the library stays empty whatever the screen asks for,
    // and one instance can serve repeated pictures.
    void refreshFilteredSnippets() override { }
    void setSelectedTags(const QStringList &) override { }
    // No id is found, which agrees with the empty lists above.
    std::optional<quillary::SnippetEntity> snippet(const QString &) override
    {
        return std::nullopt;
    }
    bool isModelVersionSupported(const QString &) override { return true; }
    QStringList collections() const override { return {}; }
    void handleDatabaseChanges(const quillary::DatabaseChanges &) override { }
    void insert(const std::vector<quillary::SnippetEntity> &, bool) override { }
    void update(const QString &, const Change &) override { }
    void batchUpdate(const QStringList &, const Change &) override { }
    void deleteSnippet(const QString &) override { }
    void deleteSnippets(const QStringList &) override { }
    void renameCollection(const QString &, const std::optional<QString> &) override { }
    void deleteCollection(const quillary::CollectionScope &) override { }

private:
    // These back the getters that return references, so they must live as long as the library
    // itself.
    std::vector<quillary::SnippetEntity> m_none;
    std::optional<QString> m_collection;
    QStringList m_tags;
    platform::CurrentValueSubject<QStringList> m_tagsSubject {QStringList()};
    platform::PassthroughSubject<quillary::DatabaseChanges> m_changes;
};

// The collections column as the window shows it beside a collection's list, on the seeded library
// or on an empty one.
std::unique_ptr<QWidget> makeCollections(quillary::SnippetsRepositoryProtocol *library,
                                         quillary::ViewMode mode)
{
    // A null library selects the seeded one. Settings, connectivity, sharing and alerts come from
    // the app in both cases, so the empty scene differs in its snippets and not in the rest of its
    // surroundings.
    auto &dependencies = quillary::AppDependencies::shared();
    quillary::CollectionViewController::Services services {
        library ? *library : dependencies.snippetsRepository(),
        dependencies.settingsRepository(),
        platform::DispatchQueue::main(),
        &dependencies.cloudConnectivityService(),
        &dependencies.cloudKitShareService(),
        &quillary::SharedServices::shared().alertService(),
        std::nullopt,
        nullptr,
    };
    auto *screen = new quillary::CollectionViewController(std::move(services), {});
    // The mode is captured by value because the screen can ask for it after this function has
    // returned.
    screen->setGetMode([mode] { return mode; });
    auto window = std::make_unique<platform::Window>();
    // The screen sits in a navigation controller, so it is not the window's root itself; that is
    // why collectionsIn searches the widget tree.
    window->setRootViewController(new platform::NavigationController(screen));
    return window;
}

// Gives null when the widget holds no such screen. Both callers test for that and then leave the
// window as it was built.
quillary::CollectionViewController *collectionsIn(QWidget &widget)
{
    return widget.findChild<quillary::CollectionViewController *>();
}

void registerCollectionScenes(screenshots::ScreenRegistry &registry)
{
    registry.add({QStringLiteral("collections"), QSize(360, 560),
                  [] { return makeCollections(nullptr, quillary::ViewMode::splitted); },
                  [](QWidget &widget) {
                      // The selection is made after the window is built, so the screen is already
                      // in place when its row is chosen.
                      if (auto *screen = collectionsIn(widget)) {
                          screen->selectCollection(QStringLiteral("work"));
                      }
                  }});
    registry.add({QStringLiteral("collections-empty"),
                  QSize(360, 560),
                  [] {
                      // Static because the screen's services are given the library itself, and the
                      // window lives on after this factory returns. A local object would be
                      // destroyed while the screen still used it.
                      static EmptyLibrary empty;
                      return makeCollections(&empty, quillary::ViewMode::single);
                  },
                  {}});
    registry.add({QStringLiteral("search-results"), QSize(420, 560),
                  [] { return makeCollections(nullptr, quillary::ViewMode::single); },
                  [](QWidget &widget) {
                      if (auto *screen = collectionsIn(widget)) {
                          // Search is made active before the text is entered, the order a user
                          // would follow: open the field, then type.
                          screen->searchController()->setActive(true);
                          screen->searchController()->setText(QStringLiteral("re"));
                      }
                  }});
}

} // namespace

// Stands outside the unnamed namespace but can still name the function in it, as both are in the
// same translation unit.
QUILLARY_SCREENSHOT_SCENES(registerCollectionScenes)
