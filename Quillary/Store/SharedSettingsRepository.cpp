/*
 * Keeps the shared settings as text in a UserDefaults suite that may be missing. The pointer is
 * stored even when null, so each method that uses it checks it first. There is no in-memory
 * replacement as in SettingsRepository, so a write without a suite reports failure.
 */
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

bool SharedSettingsRepository::setString(const std::optional<QString> &value, const QString &key)
{
    if (!m_sharedUserDefaults) {
        return false;
    }
    return writeDefaultsValue(*m_sharedUserDefaults, key, value ? QVariant(*value) : QVariant());
}

bool SharedSettingsRepository::updateString(const QString &key, const StringUpdate &change)
{
    if (!m_sharedUserDefaults) {
        return false;
    }
    // The outer optional is always filled; when change returns no text it holds an invalid
    // QVariant, the form setString also passes for no value. Since change is captured by
    // reference, the lambda must not be kept beyond this call.
    return updateDefaultsValue(*m_sharedUserDefaults, key, [&change](const QVariant &stored) {
        const std::optional<QString> text = change(platform::UserDefaults::stringOf(stored));
        return std::optional<QVariant>(text ? QVariant(*text) : QVariant());
    });
}

QString SharedSettingsRepository::lastError() const
{
    if (!m_sharedUserDefaults) {
        return QStringLiteral("The shared settings of the app group are not available.");
    }
    return m_sharedUserDefaults->lastError();
}

} // namespace quillary
