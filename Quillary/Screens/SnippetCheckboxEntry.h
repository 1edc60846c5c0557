#pragma once

#include "Quillary/Store/SnippetEntity.h"

namespace quillary {

// One row of a tag's snippets: the snippet as loaded, and whether it carries (or is to carry) the
// tag. The row's identity is the snippet's id.
struct SnippetCheckboxEntry
{
    SnippetEntity snippet;
    bool isChecked = false;

    const QString &id() const { return snippet.id; }
    // Rows are told apart by the snippet and the mark; the snippet's other fields are as loaded.
    bool operator==(const SnippetCheckboxEntry &other) const
    {
        return snippet.id == other.snippet.id && isChecked == other.isChecked;
    }
};

} // namespace quillary
