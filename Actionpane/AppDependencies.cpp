/*
 * Builds the share entry's database, repositories and share service on first request and keeps
 * them for the life of the process. A getter calls those it depends on before recording its own
 * name, so the list of names has dependencies ahead of their users. On a fresh container,
 * tagsRepository() leaves coreDatabase, snippetsRepository, cloudKitShareService and
 * tagsRepository, in that order.
 */
#include "Actionpane/AppDependencies.h"

#include "Actionpane/StoreReviewServiceMock.h"

#include "Quillary/App/AppDependencies.h"
#include "Quillary/App/SharedServices.h"
#include "Quillary/Cloud/CloudKitShareService.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SnippetsRepository.h"
#include "Quillary/Store/TagsRepository.h"

namespace actionpane {

// Only the pointer is static, so the container is not destroyed at exit and references to it stay
// valid until the process ends.
AppDependencies &AppDependencies::shared()
{
    static AppDependencies *const instance = new AppDependencies();
    return *instance;
}

AppDependencies::AppDependencies()
{
    // Called for its effect: it fills m_coreDatabase, which the migration dereferences on the next
    // line.
    coreDatabase();
    quillary::AppDependencies::runLegacyMigration(*m_coreDatabase);
    // The snippet-reference form lists the library's snippets.
    quillary::AppDependencies::readSnippetReferencesFrom(
        [this]() -> quillary::SnippetsRepositoryProtocol & { return snippetsRepository(); });
}

AppDependencies::~AppDependencies() = default;

quillary::CoreDatabase &AppDependencies::coreDatabase()
{
    if (!m_coreDatabase) {
        quillary::CoreDatabase::Environment environment;
        // Set before construction, since the environment is moved into the database.
        environment.role = quillary::CoreDatabase::Role::shareEntry;
        m_coreDatabase = std::make_unique<quillary::CoreDatabase>(std::move(environment));
        m_creationOrder.push_back(QStringLiteral("coreDatabase"));
    }
    return *m_coreDatabase;
}

quillary::SnippetsRepositoryProtocol &AppDependencies::snippetsRepository()
{
    if (!m_snippetsRepository) {
        m_snippetsRepository = std::make_shared<quillary::SnippetsRepository>(
            coreDatabase(), quillary::SharedServices::shared().sharedSettingsRepositoryPointer());
        m_creationOrder.push_back(QStringLiteral("snippetsRepository"));
    }
    return *m_snippetsRepository;
}

quillary::CloudKitShareService &AppDependencies::cloudKitShareService()
{
    if (!m_cloudKitShareService) {
        // Called only so that the repository exists before the share service; its result is not
        // needed.
        snippetsRepository();
        m_cloudKitShareService
            = quillary::CloudKitShareService::forDatabase(coreDatabase(), nullptr);
        m_creationOrder.push_back(QStringLiteral("cloudKitShareService"));
    }
    return *m_cloudKitShareService;
}

quillary::TagsRepositoryProtocol &AppDependencies::tagsRepository()
{
    if (!m_tagsRepository) {
        auto &snippets = snippetsRepository();
        // Fills m_cloudKitShareService, which is handed over as a shared pointer below and would
        // be null if nothing had asked for the service yet.
        cloudKitShareService();
        auto tags = std::make_shared<quillary::TagsRepository>(
            quillary::SharedServices::shared().sharedSettingsRepositoryPointer(), snippets,
            m_cloudKitShareService);
        tags->reloadTags(false);
        tags->subscribeToChanges();
        m_tagsRepository = std::move(tags);
        m_creationOrder.push_back(QStringLiteral("tagsRepository"));
    }
    return *m_tagsRepository;
}

StoreReviewServiceMock &AppDependencies::storeReviewService()
{
    if (!m_storeReviewService) {
        m_storeReviewService = std::make_shared<StoreReviewServiceMock>();
        m_creationOrder.push_back(QStringLiteral("storeReviewService"));
    }
    return *m_storeReviewService;
}

} // namespace actionpane
