/*
 * Converts the snippet lookup mode to and from its raw text and describes its cases to the
 * automation platform.
 */
#include "Quillary/Shortcuts/ShortcutGetSnippetMode.h"

namespace quillary::shortcutGetSnippetMode {

QString toRaw(ShortcutGetSnippetMode mode)
{
    switch (mode) {
    case ShortcutGetSnippetMode::id:
        return QStringLiteral("id");
    case ShortcutGetSnippetMode::name:
        return QStringLiteral("name");
    case ShortcutGetSnippetMode::deeplink:
        return QStringLiteral("deeplink");
    case ShortcutGetSnippetMode::selected:
        return QStringLiteral("selected");
    }
    // Reached only by a value outside the four enumerators; the result is then a null string.
    return {};
}

std::optional<ShortcutGetSnippetMode> fromRaw(const QString &raw)
{
    // Searching through toRaw keeps both directions in agreement, but a new mode also has to be
    // added to this list. The match is exact, so "name" is found and "Name" gives nullopt.
    for (const auto mode : {ShortcutGetSnippetMode::id, ShortcutGetSnippetMode::name,
                            ShortcutGetSnippetMode::deeplink, ShortcutGetSnippetMode::selected}) {
        if (toRaw(mode) == raw) {
            return mode;
        }
    }
    return std::nullopt;
}

const platform::IntentEnum &intentEnum()
{
    // Built on the first call and then shared. The raw names are written out again here and have
    // to equal those of toRaw.
    static const platform::IntentEnum made {
        QStringLiteral("ShortcutGetSnippetMode"),
        QStringLiteral("Get Snippet Mode"),
        {{QStringLiteral("id"), QStringLiteral("ID")},
         {QStringLiteral("name"), QStringLiteral("Name")},
         {QStringLiteral("deeplink"), QStringLiteral("Deeplink")},
         {QStringLiteral("selected"), QStringLiteral("Selected Snippet")}}};
    return made;
}

} // namespace quillary::shortcutGetSnippetMode
