#pragma once

#include "Quillary/Foundation/CloudConnectivityServiceProtocol.h"
#include "Quillary/Screens/CollectionViewControllerDelegate.h"
#include "Quillary/Screens/CollectionsScreen.h"
#include "Quillary/Screens/SnippetSearch.h"
#include "Quillary/Screens/SnippetsSearchResultsViewController.h"
#include "Quillary/Store/CollectionScope.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/Combine/Publisher.h"
#include "Platform/Combine/Unit.h"
#include "Platform/UI/ListView.h"
#include "Platform/UI/ViewController.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class BarButtonItem;
class DispatchQueue;
class NotificationCenter;
class SearchController;
} // namespace platform

namespace quillary {

class AlertServiceProtocol;
class NoSnippetsView;
class SettingsRepositoryProtocol;
class SnippetShareStateProtocol;
class SnippetsRepositoryProtocol;
class SnippetsViewController;

// The first screen of the snippets tab: the library's collections under an all-snippets row, a
// search over every snippet with its results, the cloud status button and the add button.
// Collections exist only as the collection names of snippets; the rows are derived from the
// store's list on every reload.
class CollectionViewController : public CollectionsScreen,
                                 public SnippetsSearchResultsViewControllerDelegate
{
    Q_OBJECT
public:
    struct Services
    {
        SnippetsRepositoryProtocol &snippetsRepository;
        SettingsRepositoryProtocol &settingsRepository;
        // The main queue: the status text's debounce and the fallback selection run on it.
        platform::DispatchQueue &mainQueue;
        // None: the status stays unknown.
        CloudConnectivityServiceProtocol *cloudConnectivity = nullptr;
        // Whether a snippet is in a share; none: no snippet is.
        SnippetShareStateProtocol *shareState = nullptr;
        // Shows the failures; none: they are logged only.
        AlertServiceProtocol *alertService = nullptr;
        // Each change of the collaboration state; none without the cloud layer.
        std::optional<platform::Publisher<platform::Unit>> collaborationChanges;
        // Where "reloadSnippets" is posted; none: the default centre.
        platform::NotificationCenter *notificationCenter = nullptr;
        // Where the search folds a large library's fields; none: the global queue.
        platform::DispatchQueue *foldingQueue = nullptr;
    };

    // The screens and menus the collections screen opens, made by the app.
    struct Screens
    {
        // A snippets list of the collection (none: every snippet), pushed in single mode.
        std::function<SnippetsViewController *(const std::optional<QString> &)> makeSnippetsList;
        // The details of a snippet, pushed in single mode.
        std::function<platform::ViewController *(const SnippetEntity &)> makeSnippetDetails;
        // The collaboration menu of a collection and its snippets; none: the cloud is out of
        // reach, which the alert service says.
        std::function<void(platform::ViewController &presenter, const QString &collection,
                           std::vector<SnippetEntity> snippets)>
            showCollaborationMenu;
        // The four row actions of the search results.
        std::function<platform::ListView::ActionsProvider(SnippetsSearchResultsViewController &)>
            searchResultActions;
        // The add/edit screen for a new snippet with the collection preset (none: no
        // collection); none: nothing opens.
        std::function<void(platform::ViewController &presenter,
                           const std::optional<QString> &collection)>
            presentAddSnippet;
    };

    CollectionViewController(Services services, Screens screens, QWidget *parent = nullptr);
    ~CollectionViewController() override;

    // The row titles: "collections.all" first, then every collection of the library, one per
    // spelling ignoring case, in the locale's order; nothing at all for an empty library.
    QStringList collections() const;
    // The same rule over a list of snippets.
    static QStringList collections(const std::vector<SnippetEntity> &snippets);
    // None: the all-snippets row.
    const std::optional<QString> &selectedCollection() const { return m_selectedCollection; }

    // Selects the row of the collection (compared ignoring case; none or no such row: the
    // all-snippets row) and handles it as a tap.
    void selectCollection(const std::optional<QString> &collection) override;
    // Pushes the details (single mode) or hands them to the delegate (two columns).
    void showSnippetDetails(const SnippetEntity &snippet) override;
    // With two columns, marks the row of the selected collection again, without scrolling.
    void markSelectedCollection() override;
    // Handles the row as a tap does.
    void tapRow(int row);
    // The row marked as selected; -1 for none.
    int markedRow() const;

    // The operations of the row actions, run after the user confirmed or named.
    void deleteCollection(int row);
    void renameCollection(int row, const QString &newName);
    void collaborate(int row);
    void addDidTap();
    void showCloudStatus();

    // The search as it stands: text, scope (an index of the scope buttons), the results.
    platform::SearchController *searchController() const { return m_searchController; }
    SnippetsSearchResultsViewController *searchResultsController() const { return m_results; }
    // Searches again; with the library's fields still being folded in the background, the rows
    // stay as they are until the folding is done.
    void updateSearchResults();
    // The index the search runs over.
    const SnippetSearchIndex &searchIndex() const { return m_searchIndex; }
    // Up to this many snippets, a search folds what it needs on the spot (a few milliseconds);
    // a larger library is folded in the background and the search waits for it.
    static constexpr size_t foldOnTheSpotLimit = 1000;
    // Ends the search: the text is cleared and the results go.
    void endSearch() override;

    // The cloud button and the text its sheet shows.
    platform::BarButtonItem *cloudStatusButton() const { return m_cloudStatusButton; }
    platform::BarButtonItem *addButton() const { return m_addButton; }
    QString cloudStatusText() const { return m_cloudStatus; }
    void applyCloudStatus(const std::optional<QString> &text);

    // What the cloud button shows for a status.
    struct CloudButtonLook
    {
        QString symbol;
        // A platform::Colors name; empty: the bar's default tint.
        QString tint;
        bool operator==(const CloudButtonLook &) const = default;
    };
    static CloudButtonLook cloudButtonLook(CloudStatus::Kind kind);
    // The status an account check gives.
    static CloudStatus cloudStatusFor(CloudAccountStatus account);

    platform::ListView *listView() const { return m_listView; }
    NoSnippetsView *noSnippetsView() const { return m_noSnippetsView; }
    bool showsNoSnippetsView() const;
    void reloadData();

    void didSelectSnippet(const SnippetEntity &snippet) override;

signals:
    void reloaded();
    void cloudStatusApplied();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<platform::ListView::RowAction> rowActions(const QVariant &value);
    // The row of a row value as it is now; -1 when it has left the list.
    int rowOfValue(const QVariant &value) const;
    QString titleOfRow(int row) const;
    void refreshLibrary();
    // Folds the library's new and changed snippets on the folding queue, so that the next
    // search finds them folded: as the screen loads and as the search field is entered.
    void foldAhead();
    void foldInBackground();
    void handleChangeset();
    void selectFirstRow();
    void markRow(int row, bool scroll);
    void updateEmptyState();
    void setTabBarHidden(bool hidden);
    void refreshAccountStatus();
    void showAlert(const QString &title, const QString &message);
    void showErrorAlert(const QString &message, std::exception_ptr error);

    Services m_services;
    Screens m_screens;
    std::optional<QString> m_selectedCollection;
    QString m_cloudStatus;
    QStringList m_rows;
    int m_markedRow = -1;

    // The store's list as last taken in, which the search's positions refer to.
    SnippetSearchIndex::Library m_library;
    const SnippetEntity *m_librarySource = nullptr;
    size_t m_librarySourceSize = 0;
    bool m_libraryStale = true;
    SnippetSearchIndex m_searchIndex;

    std::vector<platform::Cancellable> m_cancellables;
    platform::SearchController *m_searchController = nullptr;
    // Owned by the search controller, which may give it to the navigation stack.
    QPointer<SnippetsSearchResultsViewController> m_results;
    platform::BarButtonItem *m_cloudStatusButton = nullptr;
    platform::BarButtonItem *m_addButton = nullptr;
    platform::ListView *m_listView = nullptr;
    NoSnippetsView *m_noSnippetsView = nullptr;
    // Set while the screen exists; the account check's task looks at it when it resumes.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quillary
