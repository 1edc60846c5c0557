#pragma once

#include "Quillary/Settings/SettingsPageStatus.h"

#include <QString>

#include <optional>

namespace quillary {

class SharedSettingsRepositoryProtocol;

// The general settings page's one setting, read from the shared suite each time it is asked for:
// whether using a snippet that others share updates its use statistics.
class GeneralConfigurationViewModel
{
public:
    explicit GeneralConfigurationViewModel(SharedSettingsRepositoryProtocol &sharedSettings);

    // On only for exactly "YES"; off when absent or without the suite.
    bool isTrackingSharedUsage() const;
    // Stores "YES" or "NO" and logs changedSharedUsageTracking with that "value", also when it
    // could not be stored. Whether it was stored.
    bool setTrackingSharedUsage(bool on);

    bool isSuiteAvailable() const { return m_status.isSuiteAvailable(); }
    std::optional<QString> errorLine() const { return m_status.errorLine(); }

private:
    SharedSettingsRepositoryProtocol &m_sharedSettings;
    SettingsPageStatus m_status;
};

} // namespace quillary
