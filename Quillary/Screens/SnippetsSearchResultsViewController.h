#pragma once

#include "Quillary/Screens/TableViewWithSnippetsProtocol.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/Combine/Publisher.h"
#include "Platform/Combine/Unit.h"
#include "Platform/UI/ListView.h"
#include "Platform/UI/ViewController.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class NotificationCenter;
}

namespace quillary {

class AlertServiceProtocol;
class SettingsRepositoryProtocol;
class SnippetRowDelegate;
class SnippetRowsModel;
class SnippetShareStateProtocol;
class SnippetsRepositoryProtocol;

class SnippetsSearchResultsViewControllerDelegate
{
public:
    virtual ~SnippetsSearchResultsViewControllerDelegate() = default;
    // The user chose a search result.
    virtual void didSelectSnippet(const SnippetEntity &snippet) = 0;
};

// The snippets that match the collections screen's search, as its owner hands them over, in that
// order: snippet rows with the shared row actions. A chosen row goes to the delegate.
class SnippetsSearchResultsViewController : public platform::ViewController,
                                            public TableViewWithSnippetsProtocol
{
    Q_OBJECT
public:
    struct Services
    {
        SnippetsRepositoryProtocol &snippetsRepository;
        SettingsRepositoryProtocol &settingsRepository;
        // Whether a snippet is in a share; none: no snippet is.
        SnippetShareStateProtocol *shareState = nullptr;
        // Shows the failure of a deletion; none: it is logged only.
        AlertServiceProtocol *alertService = nullptr;
        // Each change of the collaboration state; none without the cloud layer.
        std::optional<platform::Publisher<platform::Unit>> collaborationChanges;
        // Where "reloadSnippets" is posted; none: the default centre.
        platform::NotificationCenter *notificationCenter = nullptr;
    };

    using Library = std::shared_ptr<const std::vector<SnippetEntity>>;

    explicit SnippetsSearchResultsViewController(Services services, QWidget *parent = nullptr);
    ~SnippetsSearchResultsViewController() override;

    // None, or one that outlives this screen or clears itself.
    void setDelegate(SnippetsSearchResultsViewControllerDelegate *delegate)
    {
        m_delegate = delegate;
    }

    // The results are the library's snippets at the positions, in that order; nothing is
    // copied. While a deletion runs they wait and replace the rows once it is over.
    void setResults(Library library, std::vector<int> positions);
    void setSnippets(std::vector<SnippetEntity> snippets);

    std::vector<SnippetEntity> snippets() const override;
    int snippetCount() const override;
    const SnippetEntity *snippetAt(int row) const override;
    // Deletes the snippet from the store; then its row (found by id) goes. On failure the rows
    // stay and the error is shown.
    void deleteSnippet(const SnippetEntity &snippet, int row) override;

    // False while a deletion runs: collaboration changes then leave the rows alone.
    bool shouldReload() const { return m_shouldReload; }
    void reloadData();

    void setRowActionsProvider(platform::ListView::ActionsProvider provider);
    platform::ListView *listView() const { return m_listView; }
    SnippetRowsModel &rowsModel() const { return *m_model; }
    SnippetRowDelegate &rowDelegate() const { return *m_rowDelegate; }

    // Chooses the row as a click does.
    void selectRow(int row);

signals:
    void reloaded();

protected:
    void viewDidLoad() override;

private:
    void applyPendingResults();

    Services m_services;
    SnippetsSearchResultsViewControllerDelegate *m_delegate = nullptr;
    bool m_shouldReload = true;
    // Results handed over during a deletion.
    std::optional<std::pair<Library, std::vector<int>>> m_pending;
    std::vector<platform::Cancellable> m_cancellables;
    platform::ListView *m_listView = nullptr;
    SnippetRowsModel *m_model = nullptr;
    SnippetRowDelegate *m_rowDelegate = nullptr;
};

} // namespace quillary
