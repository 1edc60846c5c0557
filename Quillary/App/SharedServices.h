#pragma once

#include <memory>

namespace quillary {

class AIPlaceholderServiceProtocol;
class AlertServiceProtocol;
class SharedSettingsRepositoryProtocol;

// The second process-wide service set, independent of the store: the app-group settings, the
// alert service and the AI service. Created once on first use and never released; the getters
// are for the main thread.
//
// No AI provider is configured here yet: the AI service answers every request as a service
// without an API key does, and isAIConfigured() is false, so the editor offers no AI actions.
class SharedServices
{
public:
    static SharedServices &shared();

    SharedServices(const SharedServices &) = delete;
    SharedServices &operator=(const SharedServices &) = delete;

    SharedSettingsRepositoryProtocol &sharedSettingsRepository() { return *m_sharedSettings; }
    // For services that keep the repository alive with them.
    const std::shared_ptr<SharedSettingsRepositoryProtocol> &sharedSettingsRepositoryPointer()
    {
        return m_sharedSettings;
    }
    AlertServiceProtocol &alertService() { return *m_alertService; }
    AIPlaceholderServiceProtocol &aiService() { return *m_aiService; }
    // Whether an AI model for template generation is set up.
    bool isAIConfigured() const { return false; }

private:
    SharedServices();
    ~SharedServices();

    std::shared_ptr<SharedSettingsRepositoryProtocol> m_sharedSettings;
    std::shared_ptr<AlertServiceProtocol> m_alertService;
    std::shared_ptr<AIPlaceholderServiceProtocol> m_aiService;
};

} // namespace quillary
