/*
 * Returns one fixed, untranslated failure text, the same every time.
 */
#include "Quillary/App/LocalCloudServices.h"

namespace quillary {

QString localCloudFailureText()
{
    return QStringLiteral("Could not connect to database");
}

} // namespace quillary
