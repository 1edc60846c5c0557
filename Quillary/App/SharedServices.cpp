#include "Quillary/App/SharedServices.h"

#include "Quillary/AI/AISettingsMigration.h"
#include "Quillary/AI/KeychainService.h"
#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Placeholders/AIPlaceholderService.h"
#include "Quillary/Store/SharedSettingsRepository.h"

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
    migrateAISettings(*m_sharedSettings);
    m_aiService = std::make_shared<UnconfiguredAIPlaceholderService>();
}

SharedServices::~SharedServices() = default;

} // namespace quillary
