#include "Quillary/Foundation/CustomKeyboard.h"

#include "Platform/Defaults/UserDefaults.h"

#include <algorithm>

namespace quillary {

bool isCustomKeyboardInstalled(const platform::UserDefaults &defaults)
{
    const QVariant stored = defaults.value(QStringLiteral("AppleKeyboards"));
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList) {
        return false;
    }
    const QVariantList keyboards = stored.toList();
    const bool allTexts = std::all_of(keyboards.begin(), keyboards.end(), [](const QVariant &v) {
        return v.typeId() == QMetaType::QString;
    });
    return allTexts
        && std::any_of(keyboards.begin(), keyboards.end(), [](const QVariant &keyboard) {
               return keyboard.toString() == customKeyboardBundleIdentifier;
           });
}

bool isCustomKeyboardInstalled()
{
    const auto defaults = platform::UserDefaults::standard(QStringLiteral("quillary"));
    return defaults && isCustomKeyboardInstalled(*defaults);
}

} // namespace quillary
