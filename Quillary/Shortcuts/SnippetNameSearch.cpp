/*
 * Folds the search text once, at construction, and each name as it is tested, then looks for one
 * inside the other.
 */
#include "Quillary/Shortcuts/SnippetNameSearch.h"

#include "Quillary/Foundation/StringExtensions.h"

namespace quillary {

SnippetNameSearch::SnippetNameSearch(const std::optional<QString> &text)
    : m_folded(text ? foldedSearchQuery(*text) : QString())
{ }

bool SnippetNameSearch::matches(const QString &name) const
{
    // Needed because contains() is true for an empty search string, which would match every name.
    if (m_folded.isEmpty()) {
        return false;
    }
    return foldedForSearch(name).contains(m_folded);
}

} // namespace quillary
