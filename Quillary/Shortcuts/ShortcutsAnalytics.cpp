/*
 * Logs one event per call if a shared analytics object exists; otherwise the run goes unreported.
 */
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"

#include "Platform/Analytics/Analytics.h"

namespace quillary {

void logIntentRun(const QString &intentTypeName)
{
    if (const auto analytics = platform::Analytics::shared()) {
        analytics->logEvent(QStringLiteral("Run") + intentTypeName, std::nullopt);
    }
}

} // namespace quillary
