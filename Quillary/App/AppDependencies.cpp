#include "Quillary/App/AppDependencies.h"

#include "Quillary/App/LocalShareState.h"
#include "Quillary/EditorViews/PlaceholdersFillFormPresenter.h"
#include "Quillary/Foundation/DateProvider.h"
#include "Quillary/Foundation/SystemDispatchQueue.h"
#include "Quillary/Placeholders/FilledSnippetProvider.h"
#include "Quillary/Placeholders/MemorySnippetLibrarySnapshot.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include "Quillary/Placeholders/PlaceholdersResolver.h"
#include "Quillary/Placeholders/ScreenKitFillFeedback.h"
#include "Quillary/Placeholders/SnippetReferencePlaceholder.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/JsonToCoreDataMigration.h"
#include "Quillary/Store/SettingsRepository.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetsRepository.h"
#include "Quillary/Store/TagsRepository.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QGuiApplication>

#include <atomic>

namespace quillary {

namespace {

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

std::atomic<bool> containerCreated {false};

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

AppDependencies::AppDependencies()
    : m_coreDatabase(std::make_unique<CoreDatabase>())
{
    try {
        JsonToCoreDataMigration(*m_coreDatabase).migrate();
    } catch (const std::exception &) {
        // The migration logs and records its own failure; the app goes on with the store.
    }
    containerCreated.store(true);
    placeholdersResolver().registerPlaceholders(placeholderPrototypes());
    // Snippet references read the library through the repository, made when first needed.
    for (const auto &prototype : placeholderPrototypes()) {
        if (auto *reference = dynamic_cast<SnippetReferencePlaceholder *>(prototype.get())) {
            reference->setLibrarySource([this] { return librarySnapshot(snippetsRepository()); });
        }
    }
}

AppDependencies::~AppDependencies() = default;

SharedSettingsRepositoryProtocol &AppDependencies::sharedSettingsRepository()
{
    if (!m_sharedSettingsRepository) {
        m_sharedSettingsRepository = std::make_shared<SharedSettingsRepository>();
    }
    return *m_sharedSettingsRepository;
}

SnippetsRepositoryProtocol &AppDependencies::snippetsRepository()
{
    if (!m_snippetsRepository) {
        sharedSettingsRepository();
        m_snippetsRepository
            = std::make_shared<SnippetsRepository>(*m_coreDatabase, m_sharedSettingsRepository);
    }
    return *m_snippetsRepository;
}

SettingsRepositoryProtocol &AppDependencies::settingsRepository()
{
    if (!m_settingsRepository) {
        m_settingsRepository = std::make_shared<SettingsRepository>(
            platform::UserDefaults::standard(QStringLiteral("quillary")));
    }
    return *m_settingsRepository;
}

SnippetShareStateProtocol &AppDependencies::cloudKitShareService()
{
    if (!m_cloudKitShareService) {
        m_cloudKitShareService = std::make_shared<LocalShareState>(snippetsRepository());
    }
    return *m_cloudKitShareService;
}

TagsRepositoryProtocol &AppDependencies::tagsRepository()
{
    if (!m_tagsRepository) {
        auto &snippets = snippetsRepository();
        cloudKitShareService();
        auto tags = std::make_shared<TagsRepository>(m_sharedSettingsRepository, snippets,
                                                     m_cloudKitShareService);
        tags->reloadTags(false);
        tags->subscribeToChanges();
        m_tagsRepository = std::move(tags);
    }
    return *m_tagsRepository;
}

PlaceholdersResolverProtocol &AppDependencies::placeholdersResolver()
{
    if (!m_placeholdersResolver) {
        m_placeholdersResolver = std::make_shared<PlaceholdersResolver>(
            pasteboardText, PlaceholdersResolverProtocol::Dictionary(),
            SystemDispatchQueue::mainQueue());
    }
    return *m_placeholdersResolver;
}

FilledSnippetProvider &AppDependencies::filledSnippetProvider()
{
    if (!m_filledSnippetProvider) {
        static const DateProvider dateProvider;
        m_fillFormPresenter
            = std::make_shared<PlaceholdersFillFormPresenter>(placeholdersResolver());
        m_fillFeedback = std::make_shared<ScreenKitFillFeedback>();
        m_filledSnippetProvider
            = std::make_shared<FilledSnippetProvider>(FilledSnippetProvider::Services {
                placeholdersResolver(), snippetsRepository(), cloudKitShareService(),
                sharedSettingsRepository(), *m_fillFormPresenter, *m_fillFeedback,
                platform::Pasteboard::general(), dateProvider, SystemDispatchQueue::mainQueue()});
    }
    return *m_filledSnippetProvider;
}

} // namespace quillary
