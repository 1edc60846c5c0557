#pragma once

#include <QString>

namespace platform {
class UserDefaults;
}

namespace quillary {

// The identifier the product's custom keyboard is listed under once the user has added it.
inline const QString customKeyboardBundleIdentifier
    = QStringLiteral("renvaldor.Quillary.Quillary-Keyboard");

// Whether the list of added keyboards, kept under "AppleKeyboards" in the given defaults, holds
// the custom keyboard (exact, case-sensitive). A missing key or a value that is not a list of
// texts counts as no keyboards.
bool isCustomKeyboardInstalled(const platform::UserDefaults &defaults);
// The same over the app's standard defaults. No desktop keeps such a list, so this is false
// unless something wrote the key.
bool isCustomKeyboardInstalled();

} // namespace quillary
