#include "Quillary/Store/SharedSettingsRepository.h"

#include "Quillary/Store/DefaultsWriting.h"

#include "Platform/Defaults/UserDefaults.h"

namespace quillary {

QString SharedSettingsRepository::suiteName()
{
    return QStringLiteral("group.renvaldor.Quillary");
}

SharedSettingsRepository::SharedSettingsRepository()
    : SharedSettingsRepository(platform::UserDefaults::suite(suiteName()))
{ }

SharedSettingsRepository::SharedSettingsRepository(
    std::shared_ptr<platform::UserDefaults> sharedUserDefaults)
    : m_sharedUserDefaults(std::move(sharedUserDefaults))
{ }

std::optional<QString> SharedSettingsRepository::string(const QString &key) const
{
    if (!m_sharedUserDefaults) {
        return std::nullopt;
    }
    return m_sharedUserDefaults->string(key);
}

void SharedSettingsRepository::setString(const std::optional<QString> &value, const QString &key)
{
    if (!m_sharedUserDefaults) {
        return;
    }
    writeDefaultsValue(*m_sharedUserDefaults, key, value ? QVariant(*value) : QVariant());
}

} // namespace quillary
