#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace quillary {

class CloudKitShareServiceProtocol;
class CloudSharingContainerProtocol;
class CollaborationMenuViewModel;
class CoreDatabase;
class CloudConnectivityServiceProtocol;
class DatabaseDumpService;
class ReviewRequesterProtocol;
class ShareServiceProtocol;
class SharedSnippetsStorage;
struct SnippetEntity;
class StoreReviewServiceProtocol;
class FillFeedbackProtocol;
class FillFormPresenterProtocol;
class FilledSnippetProvider;
class KeyboardSettingsRepositoryProtocol;
class PlaceholdersResolverProtocol;
class SettingsRepositoryProtocol;
class SharedSettingsRepositoryProtocol;
class SnippetsRepositoryProtocol;
class TagsRepositoryProtocol;

// The app's one service container. It owns the store and creates every other service the first
// time somebody asks for it; from then on every caller gets the same object, for the life of the
// process. Creating it opens the store, runs the legacy migration and registers the placeholder
// kinds. The getters are for the main thread. The app-group settings, the alert service and the
// AI service are SharedServices'.
class AppDependencies
{
public:
    // Created on first use (safely if two threads race) and never released.
    static AppDependencies &shared();
    // Whether shared() has been created, without creating it.
    static bool exists();
    // Brings the legacy library file into the store. The program goes on with the store whatever
    // the migration throws; a failure it has not logged itself is logged in "migration", so every
    // failure leaves exactly one line. The share entry's container runs it too.
    static void runLegacyMigration(CoreDatabase &coreDatabase);
    // Lets the snippet references of the registered placeholder kinds read the library of the
    // repository, which is made when first needed. The share entry's container uses its own.
    static void readSnippetReferencesFrom(std::function<SnippetsRepositoryProtocol &()> repository);

    AppDependencies(const AppDependencies &) = delete;
    AppDependencies &operator=(const AppDependencies &) = delete;

    CoreDatabase &coreDatabase() { return *m_coreDatabase; }
    SnippetsRepositoryProtocol &snippetsRepository();
    SettingsRepositoryProtocol &settingsRepository();
    TagsRepositoryProtocol &tagsRepository();
    PlaceholdersResolverProtocol &placeholdersResolver();
    FilledSnippetProvider &filledSnippetProvider();
    // The collaboration shares and the permission answers of the cloud layer.
    CloudKitShareServiceProtocol &cloudKitShareService();
    StoreReviewServiceProtocol &storeReviewService();
    // Public links, on the object store of PublicLinkConfiguration (none: every server call
    // fails with "Could not connect to database").
    ShareServiceProtocol &shareService();
    // How a public link's snippet reaches the editor; the window sets it. Without it, or when it
    // answers false, a link opens nothing.
    void setSharedSnippetOpener(std::function<bool(const SnippetEntity &)> open);
    // The sync status and account of the cloud layer (CloudConnectivityService).
    CloudConnectivityServiceProtocol &cloudConnectivityService();
    // The one model of the collaboration screens; the sheets hold it by the pointer.
    CollaborationMenuViewModel &collaborationMenuViewModel();
    std::shared_ptr<CollaborationMenuViewModel> collaborationMenuViewModelPointer();
    // The app-group settings of SharedServices, for callers that hold the container.
    SharedSettingsRepositoryProtocol &sharedSettingsRepository();
    // The keyboard's settings over the standard defaults and the app group's suite, which is
    // always offered to it here.
    KeyboardSettingsRepositoryProtocol &keyboardSettingsRepository();

    // The services in the order they were made, by getter name; for diagnostics and tests.
    const std::vector<QString> &creationOrder() const { return m_creationOrder; }

private:
    AppDependencies();
    ~AppDependencies();

    std::unique_ptr<CoreDatabase> m_coreDatabase;
    std::shared_ptr<SnippetsRepositoryProtocol> m_snippetsRepository;
    std::shared_ptr<SettingsRepositoryProtocol> m_settingsRepository;
    std::shared_ptr<TagsRepositoryProtocol> m_tagsRepository;
    std::shared_ptr<PlaceholdersResolverProtocol> m_placeholdersResolver;
    std::shared_ptr<FilledSnippetProvider> m_filledSnippetProvider;
    std::shared_ptr<CloudKitShareServiceProtocol> m_cloudKitShareService;
    std::shared_ptr<FillFormPresenterProtocol> m_fillFormPresenter;
    std::shared_ptr<FillFeedbackProtocol> m_fillFeedback;
    std::shared_ptr<ReviewRequesterProtocol> m_reviewRequester;
    std::shared_ptr<StoreReviewServiceProtocol> m_storeReviewService;
    std::shared_ptr<ShareServiceProtocol> m_shareService;
    std::shared_ptr<SharedSnippetsStorage> m_sharedSnippetsStorage;
    std::shared_ptr<DatabaseDumpService> m_dumpService;
    std::function<bool(const SnippetEntity &)> m_sharedSnippetOpener;
    std::shared_ptr<CloudConnectivityServiceProtocol> m_cloudConnectivityService;
    std::shared_ptr<CollaborationMenuViewModel> m_collaborationMenuViewModel;
    std::shared_ptr<CloudSharingContainerProtocol> m_sharingContainer;
    std::shared_ptr<KeyboardSettingsRepositoryProtocol> m_keyboardSettingsRepository;
    std::vector<QString> m_creationOrder;
};

} // namespace quillary
