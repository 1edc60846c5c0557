#pragma once

#include <QString>

#include <optional>

namespace quillary {

struct SnippetEntity;

// What the collections screen asks of the screen that holds it while both columns show: the
// chosen collection and the chosen snippet appear in the other column, which the collections
// screen neither creates nor knows. In the single-column form it pushes its own screens instead.
class CollectionViewControllerDelegate
{
public:
    virtual ~CollectionViewControllerDelegate() = default;

    // None: every snippet.
    virtual void showCollection(const std::optional<QString> &collection) = 0;
    virtual void showSnippetDetails(const SnippetEntity &snippet) = 0;
};

} // namespace quillary
