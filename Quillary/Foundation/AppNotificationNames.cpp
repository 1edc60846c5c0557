/*
 * Builds the notification name on first call and shares that one string.
 */
#include "Quillary/Foundation/AppNotificationNames.h"

namespace quillary {

const QString &AppNotificationNames::reloadSnippets()
{
    static const QString name = QStringLiteral("reloadSnippets");
    return name;
}

} // namespace quillary
