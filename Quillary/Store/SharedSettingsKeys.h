#pragma once

#include <QString>

namespace quillary::SharedSettingsKeys {

// Keys of the app-group suite that the store and the placeholder engine own.
inline QString snippetTags()
{
    return QStringLiteral("snippet-tags");
}
inline QString selectedSnippetTags()
{
    return QStringLiteral("selected-snippet-tags");
}
inline QString localExpansionCount()
{
    return QStringLiteral("local-expansion-count");
}
inline QString trackUsageOfSharedSnippets()
{
    return QStringLiteral("track-usage-of-shared-snippets");
}

// The editor's settings, kept here so the share entry's editor reads them too.
inline QString editorFontSize()
{
    return QStringLiteral("editor-font-size");
}
inline QString editorAIFeatures()
{
    return QStringLiteral("editor-ai-features");
}

} // namespace quillary::SharedSettingsKeys
