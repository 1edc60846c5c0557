/*
 * Builds the settings, keychain, alert and AI services as one set for the process, in an order
 * where each service receives the ones made before it. One network manager goes to both AI
 * clients, and the clients go to the AI service. Placeholders reach the set through lambdas that
 * ask for it when called, so installing them constructs nothing here.
 */
#include "Quillary/App/SharedServices.h"

#include "Quillary/AI/AIPlaceholderServiceAdapter.h"
#include "Quillary/AI/AIService.h"
#include "Quillary/AI/AISettingsMigration.h"
#include "Quillary/AI/CustomAIApi.h"
#include "Quillary/AI/KeychainService.h"
#include "Quillary/AI/OpenAIApi.h"
#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Placeholders/AIPlaceholder.h"
#include "Quillary/Store/SharedSettingsRepository.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QThread>

namespace quillary {

SharedServices &SharedServices::shared()
{
    // Initialised once even when threads race; never destroyed, like the service container.
    static SharedServices *const instance = new SharedServices();
    return *instance;
}

SharedServices::SharedServices()
    : m_sharedSettings(std::make_shared<SharedSettingsRepository>())
    , m_keychainService(KeychainService::forInstance())
    , m_alertService(std::make_shared<AlertService>())
{
    // Comes before the clients and the AI service are made, so they are built over settings
    // already migrated.
    migrateAISettings(*m_sharedSettings);
    // The set may be made first on another thread; the clients' replies belong to the main one.
    m_network = std::make_shared<QNetworkAccessManager>();
    // The manager was just made on this thread, which moveToThread needs: an object can only be
    // pushed away from the thread it lives on. With no application object it stays here.
    if (QCoreApplication *const application = QCoreApplication::instance()) {
        m_network->moveToThread(application->thread());
    }
    m_openAIApi = std::make_shared<OpenAIApi>(m_network, m_sharedSettings, m_keychainService);
    m_customAIApi = std::make_shared<CustomAIApi>(m_network, m_keychainService);
    m_aiService = std::make_shared<AIService>(m_sharedSettings, m_keychainService, m_openAIApi,
                                              m_customAIApi);
}

SharedServices::~SharedServices() = default;

bool SharedServices::isAIConfigured() const
{
    return m_aiService->isEditorAIEnabled();
}

void installAIPlaceholderService()
{
    AIPlaceholder::setDefaultService(std::make_shared<AIPlaceholderServiceAdapter>(
        []() -> AIServiceProtocol & { return SharedServices::shared().aiService(); },
        []() -> const SharedSettingsRepositoryProtocol & {
            return SharedServices::shared().sharedSettingsRepository();
        }));
}

} // namespace quillary
