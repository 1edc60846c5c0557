#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace quillary {
class CoreDatabase;
class CloudKitShareService;
class SnippetsRepositoryProtocol;
class TagsRepositoryProtocol;
} // namespace quillary

namespace actionpane {

class StoreReviewServiceMock;

// The share entry's own, smaller service container: the store opened in the share entry's role
// (its saves carry the author "actionpane", so the running app hears of them as remote changes),
// the repositories the add-snippet screen needs and the share service without settings. It makes no
// placeholder resolver, no snippet filling, no settings repository and no collaboration model (the
// share entry shows no collaboration menus); the app-group settings,
// alerts and AI come from the process's SharedServices. Created on first use, never released; the
// getters are for the main thread.
class AppDependencies
{
public:
    static AppDependencies &shared();

    AppDependencies(const AppDependencies &) = delete;
    AppDependencies &operator=(const AppDependencies &) = delete;

    quillary::CoreDatabase &coreDatabase();
    quillary::SnippetsRepositoryProtocol &snippetsRepository();
    quillary::TagsRepositoryProtocol &tagsRepository();
    StoreReviewServiceMock &storeReviewService();
    // Without a settings repository: the share entry remembers no share titles.
    quillary::CloudKitShareService &cloudKitShareService();

    // The services in the order they were made, by getter name.
    const std::vector<QString> &creationOrder() const { return m_creationOrder; }

private:
    AppDependencies();
    ~AppDependencies();

    std::unique_ptr<quillary::CoreDatabase> m_coreDatabase;
    std::shared_ptr<quillary::SnippetsRepositoryProtocol> m_snippetsRepository;
    std::shared_ptr<quillary::TagsRepositoryProtocol> m_tagsRepository;
    std::shared_ptr<StoreReviewServiceMock> m_storeReviewService;
    std::shared_ptr<quillary::CloudKitShareService> m_cloudKitShareService;
    std::vector<QString> m_creationOrder;
};

} // namespace actionpane
