#pragma once

#include "Platform/Intents/IntentEnum.h"

#include <QString>

#include <optional>

namespace quillary {

// How "Find Snippet" looks for its snippet.
enum class ShortcutGetSnippetMode { id, name, deeplink, selected };

namespace shortcutGetSnippetMode {

QString toRaw(ShortcutGetSnippetMode mode);
std::optional<ShortcutGetSnippetMode> fromRaw(const QString &raw);
// "Get Snippet Mode" with its four cases in declaration order.
const platform::IntentEnum &intentEnum();

} // namespace shortcutGetSnippetMode

} // namespace quillary
