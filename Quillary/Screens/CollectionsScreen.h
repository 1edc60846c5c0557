#pragma once

#include "Quillary/Screens/ViewMode.h"

#include "Platform/UI/ViewController.h"

#include <QString>

#include <functional>
#include <optional>

namespace quillary {

class CollectionViewControllerDelegate;
struct SnippetEntity;

// The collections column of the snippets tab as the main controller and the link router see it:
// whatever screen fills the column answers these, so the holder never depends on how it lists
// its rows or searches.
class CollectionsScreen : public platform::ViewController
{
    Q_OBJECT
public:
    using platform::ViewController::ViewController;

    // Selects the row of the collection (none: the all-snippets row) and shows its snippets. The
    // name is passed on as it came; the screen matches it ignoring case.
    virtual void selectCollection(const std::optional<QString> &collection) = 0;
    // Shows the snippet's details: pushed onto this screen's stack in the single form, through
    // the delegate's showSnippetDetails while both columns show.
    virtual void showSnippetDetails(const SnippetEntity &snippet) = 0;
    // Marks the row of the selected collection again, after the columns were rebuilt.
    virtual void markSelectedCollection() = 0;
    // Ends a running search: the field is emptied and its results go away.
    virtual void endSearch() = 0;

    // The holder, told of choices while both columns show. Not owned; the holder outlives it.
    CollectionViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(CollectionViewControllerDelegate *delegate) { m_delegate = delegate; }
    // Asked at each decision; single when nobody answers.
    void setGetMode(std::function<ViewMode()> getMode) { m_getMode = std::move(getMode); }
    ViewMode mode() const { return m_getMode ? m_getMode() : ViewMode::single; }

private:
    CollectionViewControllerDelegate *m_delegate = nullptr;
    std::function<ViewMode()> m_getMode;
};

} // namespace quillary
