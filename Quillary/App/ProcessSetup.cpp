/*
 * Prepares the process-wide services in a fixed order, with the logger first because the diagnose
 * setter below may log an error through it.
 */
#include "Quillary/App/ProcessSetup.h"

#include "Quillary/App/SharedServices.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Store/CoreDatabase.h"

#include "Platform/Analytics/FileAnalytics.h"
#include "Platform/Defaults/UserDefaults.h"

namespace quillary {

void setUpAppProcess()
{
    AppLogger::configure(AppLogger::Variant::app, QStringLiteral("renvaldor.Quillary"));
    // Without a path for the app group no file analytics is installed here.
    if (const auto path
        = platform::FileAnalytics::defaultFilePath(CoreDatabase::appGroupIdentifier())) {
        platform::Analytics::setShared(std::make_shared<platform::FileAnalytics>(*path));
    }
    const std::shared_ptr<platform::UserDefaults> defaults
        = platform::UserDefaults::standard(QStringLiteral("quillary"));
    // Both lambdas hold the settings by shared pointer, so the storage lives as long as the debug
    // log keeps them.
    DebugLogStore::shared().setDiagnoseStorage(
        [defaults] { return defaults->boolValue(DebugLogStore::diagnoseKey); },
        [defaults](bool on) {
            if (!defaults->setValue(DebugLogStore::diagnoseKey, on)) {
                AppLogger::defaultLogger().error(
                    QStringLiteral("Could not store the diagnose setting"));
            }
        });
    installAIPlaceholderService();
}

} // namespace quillary
