/*
 * Builds the fixed list of app shortcuts from one helper that fills in a platform record for each
 * entry. Two entries run expansion intents without parameters. The other two share the snippet
 * creation intent and differ, apart from their texts and icons, only in a preset flag.
 */
#include "Quillary/Shortcuts/QuillaryShortcuts.h"

#include "Quillary/Shortcuts/CreateSnippetInAppIntent.h"

namespace quillary {

namespace {

// Presets the flag that tells the two creation shortcuts apart: false for the plain one, true for
// the clipboard one.
platform::IntentParameters createInApp(bool useClipboardContent)
{
    platform::IntentParameters parameters;
    parameters.set(QStringLiteral("useClipboardContent"), useClipboardContent);
    return parameters;
}

platform::AppShortcut shortcut(const QString &intent, const QStringList &phrases,
                               const QString &shortTitle, const QString &systemImageName,
                               platform::IntentParameters parameters = {})
{
    platform::AppShortcut made;
    made.intentTypeName = intent;
    made.parameters = std::move(parameters);
    for (const auto &phrase : phrases) {
        // The token is joined on without a separator, so each phrase has to end in a space, as
        // "Create a snippet in " does.
        made.phrases.append(phrase + QLatin1String(platform::AppShortcut::applicationNameToken));
    }
    made.shortTitle = shortTitle;
    made.systemImageName = systemImageName;
    return made;
}

} // namespace

std::vector<platform::AppShortcut> QuillaryShortcuts::appShortcuts()
{
    // The expansion intents are named by literal text and have to be kept in step by hand, while
    // the creation entries follow typeName().
    return {
        shortcut(QStringLiteral("ExpandLastUsedSnippetIntent"),
                 {QStringLiteral("Expand last used snippet in ")},
                 QStringLiteral("Expand Last Used Snippet"), QStringLiteral("text.viewfinder")),
        shortcut(QStringLiteral("ExpandMostUsedSnippetIntent"),
                 {QStringLiteral("Expand the most used snippet in ")},
                 QStringLiteral("Expand Most Used Snippet"), QStringLiteral("trophy")),
        shortcut(CreateSnippetInAppIntent::typeName(), {QStringLiteral("Create a snippet in ")},
                 QStringLiteral("Create Snippet"), QStringLiteral("character.cursor.ibeam"),
                 createInApp(false)),
        shortcut(CreateSnippetInAppIntent::typeName(),
                 {QStringLiteral("Create a snippet from clipboard in "),
                  QStringLiteral("Create a snippet from pasteboard in ")},
                 QStringLiteral("Create Snippet from Clipboard"), QStringLiteral("scissors"),
                 createInApp(true)),
    };
}

} // namespace quillary
