/*
 * Reads and writes the shared usage switch in the shared suite. Each write's outcome goes to
 * m_status, from which the page takes its error line.
 */
#include "Quillary/Settings/GeneralConfigurationViewModel.h"

#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Store/SharedSettingsKeys.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"

namespace quillary {

GeneralConfigurationViewModel::GeneralConfigurationViewModel(
    SharedSettingsRepositoryProtocol &sharedSettings)
    : m_sharedSettings(sharedSettings)
    , m_status(sharedSettings)
{ }

bool GeneralConfigurationViewModel::isTrackingSharedUsage() const
{
    return m_sharedSettings.trackUsageOfSharedSnippets();
}

bool GeneralConfigurationViewModel::setTrackingSharedUsage(bool on)
{
    const QString value = on ? QStringLiteral("YES") : QStringLiteral("NO");
    const bool stored
        = m_sharedSettings.setString(value, SharedSettingsKeys::trackUsageOfSharedSnippets());
    // The suite is asked for its error just after a failed write, before another call can replace
    // it; a stored value is recorded with an empty message. This comes before returning, so a
    // refresh that follows finds the outcome.
    m_status.recordWrite(stored, stored ? QString() : m_sharedSettings.lastError());
    logEvent(AnalyticsEvent::changedSharedUsageTracking,
             QVariantMap {{QStringLiteral("value"), value}});
    return stored;
}

} // namespace quillary
