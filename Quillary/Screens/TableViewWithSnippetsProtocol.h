#pragma once

#include "Quillary/Store/SnippetEntity.h"

#include <vector>

namespace quillary {

// A list screen of snippets, as the shared row actions (fill and copy, edit, collaborate, delete)
// see it. A row's snippet is the element at the row's number; there are no sections.
class TableViewWithSnippetsProtocol
{
public:
    virtual ~TableViewWithSnippetsProtocol() = default;

    // The snippets shown, in row order (a copy: a row action reads one row with snippetAt()).
    virtual std::vector<SnippetEntity> snippets() const = 0;
    virtual int snippetCount() const = 0;
    // The snippet of the row; nothing past the end.
    virtual const SnippetEntity *snippetAt(int row) const = 0;
    // Deletes the snippet (the user has confirmed) and removes its row; the list handles and
    // shows its own failures.
    virtual void deleteSnippet(const SnippetEntity &snippet, int row) = 0;
};

} // namespace quillary
