/*
 * Combines the suite's availability, asked afresh each time, with the remembered outcome of the
 * last recorded write into one optional error text.
 */
#include "Quillary/Settings/SettingsPageStatus.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"

namespace quillary {

SettingsPageStatus::SettingsPageStatus(const SharedSettingsRepositoryProtocol &sharedSettings)
    : m_sharedSettings(sharedSettings)
{ }

bool SettingsPageStatus::isSuiteAvailable() const
{
    return m_sharedSettings.isAvailable();
}

void SettingsPageStatus::recordWrite(bool stored, const QString &reason)
{
    if (stored) {
        m_failedWrite.reset();
    } else {
        m_failedWrite = LocalizedStrings::generalConfig::sharedSettingNotStored(reason);
    }
}

std::optional<QString> SettingsPageStatus::errorLine() const
{
    // An unavailable suite hides a failed write without forgetting it; the failure shows again if
    // the suite becomes available.
    if (!isSuiteAvailable()) {
        return LocalizedStrings::generalConfig::sharedSettingsUnavailable();
    }
    return m_failedWrite;
}

} // namespace quillary
