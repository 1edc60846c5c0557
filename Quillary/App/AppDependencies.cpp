/*
 * Builds the app's services on demand and wires them to one another. The constructor opens the
 * store, migrates the old library and registers the placeholder kinds. From then on a lazy getter
 * tests its member, builds the service if the member is empty, records the name in m_creationOrder
 * and returns the same object on later calls. A getter that needs another service calls that
 * getter first, so dependencies are made and recorded before the service that uses them. The
 * members are tested and filled without a lock, which is why the getters have to stay on one
 * thread.
 */
#include "Quillary/App/AppDependencies.h"

#include "Quillary/AI/KeychainServiceProtocol.h"
#include "Quillary/App/SharedServices.h"
#include "Quillary/App/StoreReviewService.h"
#include "Quillary/Cloud/CloudConnectivityService.h"
#include "Quillary/Cloud/CloudKitContainer.h"
#include "Quillary/Cloud/CloudKitShareService.h"
#include "Quillary/Cloud/MirroringSharingContainer.h"
#include "Quillary/Cloud/ShareService.h"
#include "Quillary/Cloud/SharedSnippetsStorage.h"
#include "Quillary/Collaboration/CollaborationMenuViewModel.h"
#include "Quillary/Collaboration/SharePersistence.h"
#include "Quillary/EditorViews/PlaceholdersFillFormPresenter.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/DateProvider.h"
#include "Quillary/Foundation/KeyWindow.h"
#include "Quillary/Foundation/SystemDispatchQueue.h"
#include "Quillary/Placeholders/FilledSnippetProvider.h"
#include "Quillary/Placeholders/MemorySnippetLibrarySnapshot.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include "Quillary/Placeholders/PlaceholdersResolver.h"
#include "Quillary/Placeholders/ScreenKitFillFeedback.h"
#include "Quillary/Placeholders/SnippetReferencePlaceholder.h"
#include "Quillary/Settings/KeyboardSettingsRepository.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/DatabaseDumpService.h"
#include "Quillary/Store/JsonToCoreDataMigration.h"
#include "Quillary/Store/SettingsRepository.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetsRepository.h"
#include "Quillary/Store/TagsRepository.h"

#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/UI/ViewController.h"

#include <QGuiApplication>

#include <atomic>

namespace quillary {

namespace {

// The cast gives null both when there is no application object and when it is a plain
// QCoreApplication. In either case the caller gets no value, which is distinct from text that
// happens to be empty.
std::optional<QString> pasteboardText()
{
    // Without a GUI application (the command-line actions) there is no clipboard to read.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        return std::nullopt;
    }
    return platform::Pasteboard::general().string();
}

// What snippet references read: the library as the repository holds it now.
SnippetLibrarySnapshotPointer librarySnapshot(SnippetsRepositoryProtocol &repository)
{
    // The entries are built afresh on each call, so a snapshot keeps showing the library as it was
    // at that moment; a later change needs a new snapshot.
    std::vector<MemorySnippetLibrarySnapshot::Entry> entries;
    for (const auto &snippet : repository.allSnippets()) {
        entries.push_back({snippet.id,
                           snippet.name,
                           {snippet.templateText(), snippet.templatePlainText(),
                            snippet.syntax == HighlighterSyntax::richText}});
    }
    return std::make_shared<MemorySnippetLibrarySnapshot>(std::move(entries));
}

} // namespace

namespace {

// Kept apart from the container so that exists() can answer without touching shared(), which would
// create it. Atomic because the container may be created on one thread while another asks.
std::atomic<bool> containerCreated {false};

// The sharing dialog's saves: the participants on the server, the share record through the
// mirroring. Only the owner changes a share, and the owner's shares are in the cloud store.
QCoro::Task<platform::Share> persistInCloudStore(CloudSharingContainerProtocol &sharing,
                                                 CoreDatabase &database, platform::Share share)
{
    // Checked before the store is dereferenced below. As this is a coroutine, the exception
    // travels in the task and reaches whoever awaits it. `sharing` and `database` are references
    // and must outlive the task, whereas `share` is a by-value parameter that the coroutine keeps
    // across its suspension.
    if (!database.cloudStore()) {
        throw std::runtime_error("The library has no cloud store to save the share in");
    }
    co_return co_await persistShareAndParticipants(cloudContainer().privateCloudDatabase(), sharing,
                                                   *database.cloudStore(), std::move(share));
}

} // namespace

bool AppDependencies::exists()
{
    return containerCreated.load();
}

AppDependencies &AppDependencies::shared()
{
    // Function-local statics are initialised once even when threads race; the container is
    // never destroyed, so services stay valid until the process ends.
    static AppDependencies *const instance = new AppDependencies();
    return *instance;
}

void AppDependencies::runLegacyMigration(CoreDatabase &coreDatabase)
{
    JsonToCoreDataMigration migration(coreDatabase);
    try {
        migration.migrate();
    } catch (const std::exception &error) {
        // The migration may log a failure and then throw it; asking first keeps the same failure
        // from being logged twice. The catch-all below does the same for exceptions not derived
        // from std::exception, so neither kind leaves this function.
        if (!migration.hasLoggedFailure()) {
            AppLogger::migration().error(QStringLiteral("Migration failed: ")
                                         + QString::fromUtf8(error.what()));
        }
    } catch (...) {
        if (!migration.hasLoggedFailure()) {
            AppLogger::migration().error(QStringLiteral("Migration failed with an unknown error"));
        }
    }
}

AppDependencies::AppDependencies()
    : m_coreDatabase(std::make_unique<CoreDatabase>())
{
    // Runs before a repository exists, so the repositories made later start from the migrated
    // store.
    runLegacyMigration(*m_coreDatabase);
    // From here exists() is true although the constructor is still running. Another thread that
    // now calls shared() waits until the static's initialisation is complete.
    containerCreated.store(true);
    // The constructor uses its own getters and never shared(): entering shared() again on this
    // thread while its static is being initialised is undefined behaviour.
    placeholdersResolver().registerPlaceholders(placeholderPrototypes());
    // Only the function is handed over here. The repository is made when a snippet reference first
    // asks for the library, not at launch.
    readSnippetReferencesFrom(
        [this]() -> SnippetsRepositoryProtocol & { return snippetsRepository(); });
}

void AppDependencies::readSnippetReferencesFrom(
    std::function<SnippetsRepositoryProtocol &()> repository)
{
    for (const auto &prototype : placeholderPrototypes()) {
        // The cast is null for the other placeholder kinds, which are passed over. Each reference
        // stores its own copy of `repository`, so the function must stay callable for as long as
        // the placeholders are in use.
        if (auto *reference = dynamic_cast<SnippetReferencePlaceholder *>(prototype.get())) {
            reference->setLibrarySource([repository] { return librarySnapshot(repository()); });
        }
    }
}

// Defaulted here and not in the header, because destroying the unique_ptr needs the complete
// CoreDatabase type, which the header only declares.
AppDependencies::~AppDependencies() = default;

SharedSettingsRepositoryProtocol &AppDependencies::sharedSettingsRepository()
{
    // Owned by SharedServices, so it has no member here and does not appear in creationOrder().
    return SharedServices::shared().sharedSettingsRepository();
}

SnippetsRepositoryProtocol &AppDependencies::snippetsRepository()
{
    // The pattern of the lazy getters: the member is filled first and the name added after it, so
    // a constructor that throws leaves the member empty and the next call tries again.
    if (!m_snippetsRepository) {
        m_snippetsRepository = std::make_shared<SnippetsRepository>(
            *m_coreDatabase, SharedServices::shared().sharedSettingsRepositoryPointer());
        m_creationOrder.push_back(QStringLiteral("snippetsRepository"));
    }
    return *m_snippetsRepository;
}

SettingsRepositoryProtocol &AppDependencies::settingsRepository()
{
    if (!m_settingsRepository) {
        m_settingsRepository = std::make_shared<SettingsRepository>(
            platform::UserDefaults::standard(QStringLiteral("quillary")));
        m_creationOrder.push_back(QStringLiteral("settingsRepository"));
    }
    return *m_settingsRepository;
}

KeyboardSettingsRepositoryProtocol &AppDependencies::keyboardSettingsRepository()
{
    if (!m_keyboardSettingsRepository) {
        m_keyboardSettingsRepository
            = std::make_shared<KeyboardSettingsRepository>([] { return true; });
        m_creationOrder.push_back(QStringLiteral("keyboardSettingsRepository"));
    }
    return *m_keyboardSettingsRepository;
}

CloudKitShareServiceProtocol &AppDependencies::cloudKitShareService()
{
    if (!m_cloudKitShareService) {
        // Called only to fill m_settingsRepository. The next statement passes that pointer itself,
        // which would be null if nobody had asked for the settings before.
        settingsRepository();
        m_cloudKitShareService
            = CloudKitShareService::forDatabase(*m_coreDatabase, m_settingsRepository);
        m_creationOrder.push_back(QStringLiteral("cloudKitShareService"));
    }
    return *m_cloudKitShareService;
}

TagsRepositoryProtocol &AppDependencies::tagsRepository()
{
    if (!m_tagsRepository) {
        // On a container just created, the first call here leaves creationOrder() as
        // placeholdersResolver (from the constructor), snippetsRepository, settingsRepository,
        // cloudKitShareService, tagsRepository. The settings come in through the share service's
        // getter.
        auto &snippets = snippetsRepository();
        cloudKitShareService();
        auto tags = std::make_shared<TagsRepository>(
            SharedServices::shared().sharedSettingsRepositoryPointer(), snippets,
            m_cloudKitShareService);
        // Loads the tags before subscribing, so the first load is complete when changes start to
        // arrive. The member is assigned only after both steps; if either throws, the
        // half-prepared object is dropped and a later call starts over.
        tags->reloadTags(false);
        tags->subscribeToChanges();
        m_tagsRepository = std::move(tags);
        m_creationOrder.push_back(QStringLiteral("tagsRepository"));
    }
    return *m_tagsRepository;
}

PlaceholdersResolverProtocol &AppDependencies::placeholdersResolver()
{
    if (!m_placeholdersResolver) {
        // Passes the function pasteboardText and not its result, so the clipboard is not read
        // while the resolver is being made.
        m_placeholdersResolver = std::make_shared<PlaceholdersResolver>(
            pasteboardText, PlaceholdersResolverProtocol::Dictionary(),
            SystemDispatchQueue::mainQueue());
        m_creationOrder.push_back(QStringLiteral("placeholdersResolver"));
    }
    return *m_placeholdersResolver;
}

FilledSnippetProvider &AppDependencies::filledSnippetProvider()
{
    if (!m_filledSnippetProvider) {
        // Static, so that a reference kept by the provider stays valid after this call returns.
        static const DateProvider dateProvider;
        // The presenter and the feedback are passed on as dereferenced pointers; the members keep
        // them alive beside the provider and must be filled before it is made.
        m_fillFormPresenter
            = std::make_shared<PlaceholdersFillFormPresenter>(placeholdersResolver());
        m_fillFeedback = std::make_shared<ScreenKitFillFeedback>();
        // A braced list is evaluated from left to right, so services still missing are created in
        // the order written here. Reordering the fields changes creationOrder().
        m_filledSnippetProvider
            = std::make_shared<FilledSnippetProvider>(FilledSnippetProvider::Services {
                placeholdersResolver(), snippetsRepository(), cloudKitShareService(),
                sharedSettingsRepository(), *m_fillFormPresenter, *m_fillFeedback,
                platform::Pasteboard::general(), dateProvider, SystemDispatchQueue::mainQueue()});
        m_creationOrder.push_back(QStringLiteral("filledSnippetProvider"));
    }
    return *m_filledSnippetProvider;
}

StoreReviewServiceProtocol &AppDependencies::storeReviewService()
{
    if (!m_storeReviewService) {
        static const DateProvider dateProvider;
        auto &settings = settingsRepository();
        // The service receives the object and not the pointer, so this member is what keeps the
        // requester alive.
        m_reviewRequester = std::make_shared<NoReviewRequester>();
        m_storeReviewService = std::make_shared<StoreReviewService>(
            settings, SharedServices::shared().sharedSettingsRepository(), dateProvider,
            *m_reviewRequester);
        m_creationOrder.push_back(QStringLiteral("storeReviewService"));
    }
    return *m_storeReviewService;
}

ShareServiceProtocol &AppDependencies::shareService()
{
    if (!m_shareService) {
        // Publishing exports snippets of the repository; made first, as the service needs it.
        SnippetsRepositoryProtocol &snippets = snippetsRepository();
        auto &settings = settingsRepository();
        // Read once, while the service is being made. The storage and the service get the same
        // values, and this getter does not read the defaults again later.
        const PublicLinkConfiguration configuration = PublicLinkConfiguration::read(
            platform::UserDefaults::standard(QStringLiteral("quillary")).get());
        m_sharedSnippetsStorage
            = std::make_shared<SharedSnippetsStorage>(configuration, []() -> platform::Keychain & {
                  return SharedServices::shared().keychainService().keychain();
              });
        m_dumpService = std::make_shared<DatabaseDumpService>(*m_coreDatabase, snippets);
        m_shareService = std::make_shared<ShareService>(ShareService::Services {
            *m_dumpService, settings, SharedServices::shared().alertService(),
            *m_sharedSnippetsStorage, configuration, keyWindowTopMostController,
            [this](const SnippetEntity &snippet) {
                // Looks at the member at the time of the call, so the opener may be set or
                // replaced after the service was made. An empty opener gives false through the
                // first operand; calling it would throw std::bad_function_call.
                return m_sharedSnippetOpener && m_sharedSnippetOpener(snippet);
            }});
        m_creationOrder.push_back(QStringLiteral("shareService"));
    }
    return *m_shareService;
}

void AppDependencies::setSharedSnippetOpener(std::function<bool(const SnippetEntity &)> open)
{
    m_sharedSnippetOpener = std::move(open);
}

CloudConnectivityServiceProtocol &AppDependencies::cloudConnectivityService()
{
    if (!m_cloudConnectivityService) {
        auto &snippets = snippetsRepository();
        // Held in a local so that the probe address and the connection string are read from one
        // defaults object that lives until both reads are done.
        const auto standard = platform::UserDefaults::standard(QStringLiteral("quillary"));
        m_cloudConnectivityService = std::make_shared<CloudConnectivityService>(
            snippets,
            CloudConnectivityService::Collaborators {
                cloudContainer(), *m_coreDatabase,
                CloudConnectivityService::configuredProbeUrl(standard.get()),
                platform::CloudContainer::configuredConnectionString(standard.get())});
        m_creationOrder.push_back(QStringLiteral("cloudConnectivityService"));
    }
    return *m_cloudConnectivityService;
}

CollaborationMenuViewModel &AppDependencies::collaborationMenuViewModel()
{
    return *collaborationMenuViewModelPointer();
}

std::shared_ptr<CollaborationMenuViewModel> AppDependencies::collaborationMenuViewModelPointer()
{
    if (!m_collaborationMenuViewModel) {
        // These calls fill the members that are dereferenced below, so they must come first. On a
        // container that has made only its resolver they add settingsRepository,
        // cloudKitShareService, snippetsRepository and cloudConnectivityService, in that order;
        // the later settings call then finds its member filled.
        cloudKitShareService();
        auto &snippets = snippetsRepository();
        settingsRepository();
        cloudConnectivityService();
        // The share service and the sharing calls over the store's mirroring; without a cloud
        // server the store is not cloud-backed, nothing is listed as shared, and every action
        // meets an unreachable cloud.
        m_sharingContainer
            = std::make_shared<MirroringSharingContainer>(m_coreDatabase->mirroringContainer());
        // The lambdas capture plain pointers to objects the container owns. They stay valid
        // because the container is never destroyed and these members are not reassigned once
        // filled.
        CloudConnectivityServiceProtocol *connectivity = m_cloudConnectivityService.get();
        CollaborationMenuViewModel::Services services {
            *m_cloudKitShareService,
            *m_sharingContainer,
            *m_coreDatabase,
            *m_settingsRepository,
            SharedServices::shared().alertService(),
            [connectivity]() { return connectivity->isICloudReachable(); }};
        CloudSharingContainerProtocol *sharing = m_sharingContainer.get();
        CoreDatabase *database = m_coreDatabase.get();
        // An ordinary lambda that returns the coroutine's task. The captured pointers are
        // dereferenced at the call, so the task does not depend on the lambda object still
        // existing while it is suspended.
        services.persistShare = [sharing, database](platform::Share share) {
            return persistInCloudStore(*sharing, *database, std::move(share));
        };
        // `services` is moved from here, so persistShare has to be set before this statement.
        m_collaborationMenuViewModel = CollaborationMenuViewModel::make(
            std::move(services), snippets.changesetPublisher(), platform::DispatchQueue::main());
        m_creationOrder.push_back(QStringLiteral("collaborationMenuViewModel"));
    }
    return m_collaborationMenuViewModel;
}

} // namespace quillary
