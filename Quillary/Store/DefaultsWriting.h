#pragma once

#include <QString>
#include <QVariant>

namespace platform {
class UserDefaults;
}

namespace quillary {

// Stores one settings value (an invalid QVariant removes the key). A write the defaults refuse, or
// cannot put on disk, is logged in the "config" category with the reason; returns whether it was
// stored.
bool writeDefaultsValue(platform::UserDefaults &defaults, const QString &key,
                        const QVariant &value);

} // namespace quillary
