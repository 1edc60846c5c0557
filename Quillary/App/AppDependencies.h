#pragma once

#include <memory>

namespace quillary {

class CoreDatabase;
class FillFeedbackProtocol;
class FillFormPresenterProtocol;
class FilledSnippetProvider;
class PlaceholdersResolverProtocol;
class SettingsRepositoryProtocol;
class SharedSettingsRepositoryProtocol;
class SnippetShareStateProtocol;
class SnippetsRepositoryProtocol;
class TagsRepositoryProtocol;

// The app's one service container. It owns the store and creates every other service the first
// time somebody asks for it; from then on every caller gets the same object, for the life of the
// process. Creating it opens the store, runs the legacy migration and registers the placeholder
// kinds. The getters are for the main thread.
class AppDependencies
{
public:
    // Created on first use (safely if two threads race) and never released.
    static AppDependencies &shared();
    // Whether shared() has been created, without creating it.
    static bool exists();

    AppDependencies(const AppDependencies &) = delete;
    AppDependencies &operator=(const AppDependencies &) = delete;

    CoreDatabase &coreDatabase() { return *m_coreDatabase; }
    SnippetsRepositoryProtocol &snippetsRepository();
    SettingsRepositoryProtocol &settingsRepository();
    TagsRepositoryProtocol &tagsRepository();
    PlaceholdersResolverProtocol &placeholdersResolver();
    FilledSnippetProvider &filledSnippetProvider();
    // Stands in for the cloud sharing service until it exists: see LocalShareState.
    SnippetShareStateProtocol &cloudKitShareService();
    // The app-group settings; it moves to the second process-wide service set when that exists.
    SharedSettingsRepositoryProtocol &sharedSettingsRepository();

private:
    AppDependencies();
    ~AppDependencies();

    std::unique_ptr<CoreDatabase> m_coreDatabase;
    std::shared_ptr<SnippetsRepositoryProtocol> m_snippetsRepository;
    std::shared_ptr<SettingsRepositoryProtocol> m_settingsRepository;
    std::shared_ptr<TagsRepositoryProtocol> m_tagsRepository;
    std::shared_ptr<PlaceholdersResolverProtocol> m_placeholdersResolver;
    std::shared_ptr<FilledSnippetProvider> m_filledSnippetProvider;
    std::shared_ptr<SnippetShareStateProtocol> m_cloudKitShareService;
    std::shared_ptr<SharedSettingsRepositoryProtocol> m_sharedSettingsRepository;
    std::shared_ptr<FillFormPresenterProtocol> m_fillFormPresenter;
    std::shared_ptr<FillFeedbackProtocol> m_fillFeedback;
};

} // namespace quillary
