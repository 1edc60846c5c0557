#pragma once

#include "Quillary/Screens/CollectionsScreen.h"

namespace quillary {

// A stand-in for the collections column until its screen exists: it answers what the main
// controller asks, and passes choices on so links still reach the snippets column.
class PlaceholderCollectionsScreen : public CollectionsScreen
{
    Q_OBJECT
public:
    explicit PlaceholderCollectionsScreen(QWidget *parent = nullptr);

    void selectCollection(const std::optional<QString> &collection) override;
    void showSnippetDetails(const SnippetEntity &snippet) override;
    void markSelectedCollection() override { }
    void endSearch() override { }

private:
    std::optional<QString> m_selected;
};

} // namespace quillary
