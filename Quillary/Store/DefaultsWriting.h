#pragma once

#include "Platform/Defaults/UserDefaults.h"

#include <QString>
#include <QVariant>

namespace quillary {

// Stores one settings value (an invalid QVariant removes the key). A write the defaults refuse, or
// cannot put on disk, is logged in the "config" category with the reason; returns whether it was
// stored.
bool writeDefaultsValue(platform::UserDefaults &defaults, const QString &key,
                        const QVariant &value);

// Changes one settings value from its stored value in one locked step (UserDefaults::update),
// logging a failure as writeDefaultsValue does; returns whether it was stored.
bool updateDefaultsValue(platform::UserDefaults &defaults, const QString &key,
                         const platform::UserDefaults::Update &change);

} // namespace quillary
