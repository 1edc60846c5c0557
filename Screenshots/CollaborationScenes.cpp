#include "Quillary/App/AppDependencies.h"
#include "Quillary/Cloud/CloudKitShareServiceProtocol.h"
#include "Quillary/Collaboration/CollaborationMenuViewModel.h"
#include "Quillary/Collaboration/CollaborationPresenters.h"
#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"
#include "Screenshots/ScreenRegistry.h"
#include "tests/support/SnippetSharesContainer.h"

#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>

#include <map>

namespace {

using quillary::AppDependencies;
using quillary::SnippetEntity;
using Permission = platform::ShareParticipant::Permission;
using Acceptance = platform::ShareParticipant::Acceptance;

// One service for the whole process, built on first use, so references to it stay valid for as
// long as the shared model needs them.
quillary::AlertService &alerts()
{
    static quillary::AlertService service;
    return service;
}

platform::ShareParticipant participant(const QString &name, Permission permission,
                                       Acceptance acceptance, bool owner = false)
{
    return {name, permission, acceptance, owner};
}

// Two shares: "Team replies", which the user owns with two people invited, and "Support
// macros", which ann shares with the user read-only.
platform::Share ownShare()
{
    // Builds a new value on each call, so the copy in the service's map, those from fetchShares
    // and the one given to the dialog are equal in content but independent.
    platform::Share share = platform::Share::forZone({QStringLiteral("team-replies")});
    share.record.setValue(platform::Share::titleKey(), QStringLiteral("Team replies"));
    const auto me
        = participant(QStringLiteral("maria"), Permission::readWrite, Acceptance::accepted, true);
    // The same participant is the owner and the current user, which is what makes this share count
    // as the user's own. In othersShare the two differ.
    share.owner = me;
    share.currentUserParticipant = me;
    // The list includes the owner. One invited person has accepted with write access and the other
    // is still pending with read access, so the dialog has both states to show.
    share.participants
        = {me, participant(QStringLiteral("jonas"), Permission::readWrite, Acceptance::accepted),
           participant(QStringLiteral("li.wei"), Permission::readOnly, Acceptance::pending)};
    share.invitationToken = QStringLiteral("Q7mYc2LwP9dKx4RtB8nVh3JfZ6sGa1Ue");
    return share;
}

platform::Share othersShare()
{
    // The zone is named together with its owner here, while ownShare gives a zone name alone.
    platform::Share share
        = platform::Share::forZone({QStringLiteral("support-macros"), QStringLiteral("ann")});
    share.record.setValue(platform::Share::titleKey(), QStringLiteral("Support macros"));
    const auto ann
        = participant(QStringLiteral("ann"), Permission::readWrite, Acceptance::accepted, true);
    const auto me
        = participant(QStringLiteral("maria"), Permission::readOnly, Acceptance::accepted);
    share.owner = ann;
    share.currentUserParticipant = me;
    share.participants = {ann, me};
    return share;
}

// The share service of a library whose first snippets are shared: the first in the user's own
// share, the second in ann's. Nothing is written anywhere.
class PictureShareService : public quillary::CloudKitShareServiceProtocol
{
public:
    // Snippet id to share; an id that is absent means an unshared snippet. Pictures fills it, and
    // PictureContainer reads the same map, so the two cannot disagree about what is shared.
    std::map<QString, platform::Share> shareOf;

    quillary::CoreDatabase &coreDatabase() const override
    {
        return AppDependencies::shared().coreDatabase();
    }
    // Null is a permitted answer of this interface, as the return type is a pointer; the model
    // gets its settings repository separately, through its own services.
    quillary::SettingsRepositoryProtocol *settingsRepository() const override { return nullptr; }
    // The operations that would change the cloud finish at once and leave the map as it is, so a
    // scene that triggers one sees the same shares afterwards.
    QCoro::Task<std::optional<platform::Share>> createShare(std::vector<quillary::DbSnippet>,
                                                            QString) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<void> addSnippets(std::vector<SnippetEntity>, platform::Share) override
    {
        co_return;
    }
    // The other queries about a snippet go through this lookup. It returns a copy, so changing the
    // result does not change the map.
    std::optional<platform::Share> share(const SnippetEntity &snippet) override
    {
        const auto found = shareOf.find(snippet.id);
        return found == shareOf.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<QString> shareTitle(const SnippetEntity &snippet) override
    {
        const auto found = share(snippet);
        return found ? found->title() : std::nullopt;
    }
    // Both shares are returned whatever the map holds, even when the library was too small for the
    // map to be filled.
    QCoro::Task<std::vector<platform::Share>> fetchShares() override
    {
        const std::vector<platform::Share> both {ownShare(), othersShare()};
        co_return both;
    }
    QCoro::Task<void> refreshShareTitles() override { co_return; }
    QCoro::Task<std::vector<platform::Record>> sharedRecords(SnippetEntity) override
    {
        co_return std::vector<platform::Record> {};
    }
    QCoro::Task<void> renameShare(SnippetEntity, QString) override { co_return; }
    QCoro::Task<void> acceptInvitation(platform::ShareMetadata,
                                       std::optional<platform::PersistentStore>) override
    {
        co_return;
    }
    QCoro::Task<void> deleteShare(platform::Share, bool,
                                  std::optional<platform::PersistentStore>) override
    {
        co_return;
    }
    QCoro::Task<void> deleteAllShares() override { co_return; }
    // An unshared snippet has no owner here, so the answer is false, although canUpdate says true
    // for it.
    bool isOwner(const SnippetEntity &snippet) override
    {
        const auto found = share(snippet);
        return found && quillary::isOwnedByCurrentUser(*found);
    }
    // An unshared snippet or one in the user's own share may be changed. With the seeded map, the
    // snippets at index 0 and 2 give true, and the one at index 1, in ann's share, gives false.
    bool canUpdate(const SnippetEntity &snippet) override
    {
        const auto found = share(snippet);
        return !found || quillary::isOwnedByCurrentUser(*found);
    }
    bool canDelete(const SnippetEntity &snippet) override { return canUpdate(snippet); }
    bool isShared(const SnippetEntity &snippet) override { return share(snippet).has_value(); }
    QCoro::Task<std::optional<quillary::DbSnippet>>
    recreateRecord(SnippetEntity, std::optional<platform::PersistentStore>) override
    {
        co_return std::nullopt;
    }
    // Reports success with no snippet found, which is distinct from a failed probe.
    QCoro::Task<quillary::CloudSnippetProbeResult> cloudSnippetProbe() override
    {
        co_return quillary::CloudSnippetProbeResult::success(std::nullopt);
    }
};

// The mirroring's answers for the same library: the snippets of the share service are shared.
class PictureContainer : public testsupport::SnippetSharesContainer
{
public:
    explicit PictureContainer(PictureShareService &service)
        : SnippetSharesContainer(AppDependencies::shared().coreDatabase())
        , m_service(service)
    { }

protected:
    // Looks in the map on each call, so shares entered after the container was constructed are
    // still seen.
    std::optional<platform::Share> shareOfSnippet(const QString &snippetId) const override
    {
        const auto found = m_service.shareOf.find(snippetId);
        return found == m_service.shareOf.end() ? std::nullopt : std::optional(found->second);
    }

private:
    // Not owned: the service must outlive the container, which the member order in Pictures
    // ensures.
    PictureShareService &m_service;
};

// The model over the seeded library, made once: the first two snippets are shared, so the
// first collection shows "some shared".
struct Pictures
{
    // The order of these members matters. The container is constructed from the service, and
    // destruction runs backwards, so the model's reference is released before the container and
    // service go.
    PictureShareService service;
    PictureContainer container {service};
    std::shared_ptr<quillary::CollaborationMenuViewModel> model;
    std::vector<SnippetEntity> snippets;

    Pictures()
    {
        auto &dependencies = AppDependencies::shared();
        // A copy taken once; later changes in the repository do not move the indexes the scenes
        // rely on.
        snippets = dependencies.snippetsRepository().allSnippets();
        // With fewer than two snippets no share is entered, and indexing the list would be out of
        // range.
        if (snippets.size() >= 2) {
            service.shareOf[snippets[0].id] = ownShare();
            service.shareOf[snippets[1].id] = othersShare();
        }
        std::map<QString, QString> titles {
            {QStringLiteral("team-replies"), QStringLiteral("Team replies")},
            {QStringLiteral("support-macros"), QStringLiteral("Support macros")}};
        // Keyed by zone name, with the same names and titles as the two shares above. The titles
        // go into the app's shared settings repository and are in place before the model loads.
        dependencies.settingsRepository().setCreatedCloudKitShares(titles);
        // The last service is a coroutine that answers true straight away. It captures nothing, so
        // it has no captured state that must outlive the call.
        model = std::make_shared<quillary::CollaborationMenuViewModel>(
            quillary::CollaborationMenuViewModel::Services {
                service, container, dependencies.coreDatabase(), dependencies.settingsRepository(),
                alerts(), []() -> QCoro::Task<bool> { co_return true; }});
        // Runs a nested event loop until the load has finished, so the first picture already has
        // the shares. Nothing handled in that loop may call pictures(), because its static is
        // still being initialised.
        QCoro::waitFor(model->reloadShares(false, false));
    }
};

// The steps call this when they run, not at registration, so the seeded library must be ready by
// the first step rather than at program start.
Pictures &pictures()
{
    static Pictures made;
    return made;
}

// A window whose plain root stands for the library screen the sheet is opened over.
std::unique_ptr<QWidget> host()
{
    auto window = std::make_unique<platform::Window>();
    window->setRootViewController(new platform::ViewController);
    return window;
}

// The sheets fade in over a quarter of a second, longer than the runner waits.
void letTheSheetFadeIn()
{
    // The deadline is 700 ms against a fade of about 250 ms, which leaves room for slow drawing.
    QDeadlineTimer deadline(700);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// The cast is unchecked: the window must come from host(), which also gives it the root that is
// dereferenced here.
platform::ViewController &rootOf(QWidget &window)
{
    return *static_cast<platform::Window &>(window).rootViewController();
}

void snippetMenu(QWidget &window, const SnippetEntity &snippet)
{
    quillary::showCollaborationMenu(rootOf(window), snippet, pictures().model);
    letTheSheetFadeIn();
}

// The name is just the heading passed on to the menu; the snippets passed in decide how much of
// the collection is shared.
void collectionMenu(QWidget &window, const QString &name, std::vector<SnippetEntity> snippets)
{
    quillary::showCollaborationMenu(rootOf(window), name, std::move(snippets), pictures().model);
    letTheSheetFadeIn();
}

void registerCollaborationScenes(screenshots::ScreenRegistry &registry)
{
    const QSize size(700, 620);
    // Index 0 is in the user's own share, index 1 in ann's and index 2 in neither, which gives the
    // three menus. The access by at() throws if the seed holds too few snippets.
    registry.add({QStringLiteral("collaboration-menu-owner"), size, host,
                  [](QWidget &window) { snippetMenu(window, pictures().snippets.at(0)); }});
    registry.add({QStringLiteral("collaboration-menu-participant"), size, host,
                  [](QWidget &window) { snippetMenu(window, pictures().snippets.at(1)); }});
    registry.add({QStringLiteral("collaboration-menu-unshared"), size, host,
                  [](QWidget &window) { snippetMenu(window, pictures().snippets.at(2)); }});
    registry.add(
        {QStringLiteral("collaboration-collection-menu-none"), size, host, [](QWidget &window) {
             // Starts after the two shared snippets. With ten in the library this takes indexes 2,
             // 3 and 4; with four it takes 2 and 3. The library must hold at least two for the
             // range to be valid.
             const auto &all = pictures().snippets;
             collectionMenu(window, QStringLiteral("Drafts"),
                            {all.begin() + 2, all.begin() + std::min<std::size_t>(5, all.size())});
         }});
    registry.add(
        {QStringLiteral("collaboration-collection-menu-some"), size, host, [](QWidget &window) {
             // Takes up to four from the start: two shared and, in a library of four or more, two
             // unshared, which is the mixed case.
             const auto &all = pictures().snippets;
             collectionMenu(window, QStringLiteral("Team"),
                            {all.begin(), all.begin() + std::min<std::size_t>(4, all.size())});
         }});
    registry.add(
        {QStringLiteral("collaboration-collection-menu-all"), size, host, [](QWidget &window) {
             // Exactly the two shared snippets, one from each share, so nothing unshared is left
             // in the collection.
             const auto &all = pictures().snippets;
             collectionMenu(window, QStringLiteral("Team"), {all.begin(), all.begin() + 2});
         }});
    // The list is shown on the navigation controller of an open menu, so the menu for an unshared
    // snippet is presented first.
    registry.add({QStringLiteral("shares-list"), size, host, [](QWidget &window) {
                      snippetMenu(window, pictures().snippets.at(2));
                      auto *stack = qobject_cast<platform::NavigationController *>(
                          rootOf(window).presentedViewController());
                      // If the presented controller is not a navigation controller, the cast gives
                      // null and the picture shows the menu alone.
                      if (stack) {
                          quillary::showSharesList(*stack, pictures().snippets.at(2),
                                                   pictures().model);
                      }
                  }});
    registry.add(
        {QStringLiteral("sharing-dialog-owner"), QSize(700, 760), host, [](QWidget &window) {
             // The dialog goes over the key window's root, as in the app.
             static_cast<platform::Window &>(window).makeKeyAndVisible();
             // Unlike the menus, the dialog gets no window argument, so the window has to be made
             // key before this call.
             pictures().model->showSharingOptions(ownShare());
             letTheSheetFadeIn();
         }});
    registry.add({QStringLiteral("sharing-dialog-participant"), size, host, [](QWidget &window) {
                      // Same order as for the owner's dialog: the window becomes key first, then
                      // the dialog is asked for.
                      static_cast<platform::Window &>(window).makeKeyAndVisible();
                      pictures().model->showSharingOptions(othersShare());
                      letTheSheetFadeIn();
                  }});
}

} // namespace

QUILLARY_SCREENSHOT_SCENES(registerCollaborationScenes)
