#pragma once

#include "Quillary/Screens/CollectionsScreen.h"
#include "Quillary/Screens/SnippetDetailsScreen.h"

class QLabel;

namespace quillary {

// Stand-ins for the collections column and the details until their screens exist: they answer
// what the main controller asks, and pass choices on so links still reach the snippets column.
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

class PlaceholderDetailsScreen : public SnippetDetailsScreen
{
    Q_OBJECT
public:
    explicit PlaceholderDetailsScreen(QWidget *parent = nullptr);

    void configure(const SnippetEntity &snippet) override;

private:
    QLabel *m_name = nullptr;
};

} // namespace quillary
