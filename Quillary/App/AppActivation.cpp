/*
 * Supplies one notification name, built on the first call and shared from then on.
 */
#include "Quillary/App/AppActivation.h"

namespace quillary {

const QString &AppActivation::willEnterForegroundNotification()
{
    static const QString name = QStringLiteral("applicationWillEnterForeground");
    return name;
}

} // namespace quillary
