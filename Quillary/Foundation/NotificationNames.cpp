/*
 * Each function keeps its name in its own static string, built on the first call, so the returned
 * reference stays valid until the program exits.
 */
#include "Quillary/Foundation/NotificationNames.h"

namespace quillary {

const QString &NotificationNames::aiCancelled()
{
    static const QString name = QStringLiteral("aiCancelled");
    return name;
}

const QString &NotificationNames::databaseImported()
{
    static const QString name = QStringLiteral("databaseImported");
    return name;
}

const QString &NotificationNames::tagsUpdated()
{
    static const QString name = QStringLiteral("tagsUpdated");
    return name;
}

} // namespace quillary
