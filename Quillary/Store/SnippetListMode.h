#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quillary {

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

} // namespace quillary
