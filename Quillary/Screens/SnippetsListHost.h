#pragma once

#include <QString>

#include <optional>

namespace quillary {

class SnippetsViewController;

// What the snippets list asks of the screen that holds it: the details of a snippet and the
// editor for a new one are other screens, which the list neither creates nor knows.
class SnippetsListHost
{
public:
    virtual ~SnippetsListHost() = default;

    // The user chose the snippet's row: show its details from the list's navigation stack.
    virtual void showSnippetDetails(SnippetsViewController &list, const QString &snippetId) = 0;
    // The add button: the editor for a new snippet with the collection preset (none: every
    // collection), logging that the add button was used.
    virtual void presentAddSnippet(SnippetsViewController &list,
                                   const std::optional<QString> &collection)
        = 0;
};

} // namespace quillary
