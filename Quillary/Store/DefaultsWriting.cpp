/*
 * Wraps the two ways of changing a setting so that a failed write leaves a trace in the log while
 * the caller still gets the plain result.
 */
#include "Quillary/Store/DefaultsWriting.h"

#include "Quillary/Foundation/AppLogger.h"

namespace quillary {

namespace {

// Passes the result through unchanged. The write has already run when this body starts, so
// lastError() is read after it.
bool logged(bool stored, const platform::UserDefaults &defaults, const QString &key)
{
    if (!stored) {
        static const AppLogger logger(QStringLiteral("config"));
        logger.error(QStringLiteral("Could not store the setting ") + key + QStringLiteral(": ")
                         + defaults.lastError(),
                     true);
    }
    return stored;
}

} // namespace

bool writeDefaultsValue(platform::UserDefaults &defaults, const QString &key, const QVariant &value)
{
    return logged(defaults.setValue(key, value), defaults, key);
}

bool updateDefaultsValue(platform::UserDefaults &defaults, const QString &key,
                         const platform::UserDefaults::Update &change)
{
    return logged(defaults.update(key, change), defaults, key);
}

} // namespace quillary
