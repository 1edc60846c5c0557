#pragma once

#include <memory>

class QNetworkAccessManager;

namespace quillary {

class AIServiceProtocol;
class AlertServiceProtocol;
class CustomAIApiProtocol;
class KeychainServiceProtocol;
class OpenAIApiProtocol;
class SharedSettingsRepositoryProtocol;

// The second process-wide service set, independent of the store: the app-group settings, the
// keychain service, the alert service, the two AI clients and the AI service. Created once on first
// use and never released; the getters are for the main thread. Creating it brings the AI settings
// of earlier versions up to date. The key store itself is opened when a key is first read or
// written.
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
    KeychainServiceProtocol &keychainService() { return *m_keychainService; }
    const std::shared_ptr<KeychainServiceProtocol> &keychainServicePointer()
    {
        return m_keychainService;
    }
    AlertServiceProtocol &alertService() { return *m_alertService; }
    // The AI clients share one network access manager of the main thread.
    OpenAIApiProtocol &openAIApi() { return *m_openAIApi; }
    CustomAIApiProtocol &customAIApi() { return *m_customAIApi; }
    AIServiceProtocol &aiService() { return *m_aiService; }
    const std::shared_ptr<AIServiceProtocol> &aiServicePointer() { return m_aiService; }
    // Whether the snippet editor offers its AI actions (switched on, and a template-generation
    // model set up); read afresh at every call.
    bool isAIConfigured() const;

private:
    SharedServices();
    ~SharedServices();

    // Made in this order.
    std::shared_ptr<SharedSettingsRepositoryProtocol> m_sharedSettings;
    std::shared_ptr<KeychainServiceProtocol> m_keychainService;
    std::shared_ptr<AlertServiceProtocol> m_alertService;
    std::shared_ptr<QNetworkAccessManager> m_network;
    std::shared_ptr<OpenAIApiProtocol> m_openAIApi;
    std::shared_ptr<CustomAIApiProtocol> m_customAIApi;
    std::shared_ptr<AIServiceProtocol> m_aiService;
};

// Lets every AI placeholder of this process answer through the AI service of the shared set. The
// set itself is made at the first AI request, on the main thread.
void installAIPlaceholderService();

} // namespace quillary
