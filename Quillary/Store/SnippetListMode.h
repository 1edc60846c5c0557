#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quillary {

class SettingsRepositoryProtocol;
struct SnippetEntity;

// What a snippet row shows under its name. The settings keep the raw value (the case name); the
// screens give each mode its title and subtitle.
enum class SnippetListMode {
    collection,
    description,
    descriptionOrExcerpt,
    excerpt,
    format,
    formatAndCollection,
    keyword,
    keywordAndCollection,
    keywordOrExcerpt,
    tags,
};

// Every mode in declaration order.
const std::array<SnippetListMode, 10> &allSnippetListModes();
QString toRaw(SnippetListMode mode);
// Nothing for a text that names no mode.
std::optional<SnippetListMode> snippetListModeFromRaw(const QString &raw);

// The localized text of "snippetListMode." followed by the raw value.
QString title(SnippetListMode mode);
// The modes the keyboard's settings offer: every mode but those showing an excerpt, in
// declaration order.
const std::array<SnippetListMode, 7> &keyboardSnippetListModes();
// The second line of a row in the mode. Only an absent field counts as missing, so an empty
// description or keyword gives an empty line; an empty tag list counts as missing.
QString detailText(SnippetListMode mode, const SnippetEntity &snippet);
// The second line of a snippet row in the app's lists, in the mode the app's settings hold now
// (the collection for a value that is absent or names no mode).
QString snippetRowDetailText(const SettingsRepositoryProtocol &settings,
                             const SnippetEntity &snippet);

} // namespace quillary
