#include "Quillary/Shortcuts/QuillaryShortcuts.h"

namespace quillary {

namespace {

platform::AppShortcut shortcut(const QString &intent, const QStringList &phrases,
                               const QString &shortTitle, const QString &systemImageName)
{
    platform::AppShortcut made;
    made.intentTypeName = intent;
    for (const auto &phrase : phrases) {
        made.phrases.append(phrase + QLatin1String(platform::AppShortcut::applicationNameToken));
    }
    made.shortTitle = shortTitle;
    made.systemImageName = systemImageName;
    return made;
}

} // namespace

std::vector<platform::AppShortcut> QuillaryShortcuts::appShortcuts()
{
    // The two shortcuts that open the editor come with the intents that open the app.
    return {
        shortcut(QStringLiteral("ExpandLastUsedSnippetIntent"),
                 {QStringLiteral("Expand last used snippet in ")},
                 QStringLiteral("Expand Last Used Snippet"), QStringLiteral("text.viewfinder")),
        shortcut(QStringLiteral("ExpandMostUsedSnippetIntent"),
                 {QStringLiteral("Expand the most used snippet in ")},
                 QStringLiteral("Expand Most Used Snippet"), QStringLiteral("trophy")),
    };
}

} // namespace quillary
