#include "Quillary/Store/DefaultsWriting.h"

#include "Quillary/Foundation/AppLogger.h"

#include "Platform/Defaults/UserDefaults.h"

namespace quillary {

bool writeDefaultsValue(platform::UserDefaults &defaults, const QString &key, const QVariant &value)
{
    if (defaults.setValue(key, value)) {
        return true;
    }
    static const AppLogger logger(QStringLiteral("config"));
    logger.error(QStringLiteral("Could not store the setting ") + key + QStringLiteral(": ")
                     + defaults.lastError(),
                 true);
    return false;
}

} // namespace quillary
