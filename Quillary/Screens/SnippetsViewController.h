#pragma once

#include "Quillary/Screens/TableViewWithSnippetsProtocol.h"
#include "Quillary/Store/DatabaseChanges.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/Combine/Publisher.h"
#include "Platform/Combine/Unit.h"
#include "Platform/UI/ListView.h"
#include "Platform/UI/ViewController.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class BarButtonItem;
class NotificationCenter;
} // namespace platform

namespace quillary {

class AlertServiceProtocol;
class DispatchQueueProtocol;
class SettingsRepositoryProtocol;
class SnippetRowDelegate;
class SnippetRowsModel;
class SnippetShareStateProtocol;
class SnippetsListHost;
class SnippetsRepositoryProtocol;
class TagsFilterView;
class TagsRepositoryProtocol;

// The snippets of one collection, or of the whole library, under the tag filter strip, one row
// each with the format's icon, the name and the second line the user chose in the settings. The
// rows are the store's current list narrowed by the collection and the selected tags, rebuilt on
// every reload.
class SnippetsViewController : public platform::ViewController, public TableViewWithSnippetsProtocol
{
    Q_OBJECT
public:
    struct Services
    {
        SnippetsRepositoryProtocol &snippetsRepository;
        SettingsRepositoryProtocol &settingsRepository;
        // The main queue; the delete gate's delay runs on it.
        DispatchQueueProtocol &mainQueue;
        // Whether a snippet is in a share; none: no snippet is.
        SnippetShareStateProtocol *shareState = nullptr;
        // Shows the failure of a deletion; none: it is logged only.
        AlertServiceProtocol *alertService = nullptr;
        // Each change of the shares; none without the cloud layer.
        std::optional<platform::Publisher<platform::Unit>> collaborationChanges;
        // Where "reloadSnippets" is posted; none: the default centre.
        platform::NotificationCenter *notificationCenter = nullptr;
        // The tags of the strip above the list; none: no strip.
        TagsRepositoryProtocol *tagsRepository = nullptr;
    };

    // How long after a deletion store changes leave the rows alone, while the row goes away.
    static constexpr std::chrono::milliseconds deleteGate {200};

    explicit SnippetsViewController(Services services, QWidget *parent = nullptr);
    ~SnippetsViewController() override;

    // None: every snippet. Setting it renames the screen and reloads the rows.
    const std::optional<QString> &collection() const { return m_collection; }
    void setCollection(const std::optional<QString> &collection);

    // The store's snippets in the collection (equal ignoring case) that carry any one of the
    // selected tags (equal ignoring case), in the store's order.
    std::vector<SnippetEntity> filteredSnippets() const;
    // The list's rule: names compared lower-cased, a snippet kept for any one selected tag. The
    // repository's filterSnippets compares its own case-folded keys; the two are kept apart.
    static std::vector<SnippetEntity> filteredSnippets(const std::vector<SnippetEntity> &all,
                                                       const std::optional<QString> &collection,
                                                       const QStringList &selectedTags);

    std::vector<SnippetEntity> snippets() const override;
    int snippetCount() const override;
    const SnippetEntity *snippetAt(int row) const override;
    void deleteSnippet(const SnippetEntity &snippet, int row) override;

    // False while a deleted row goes away: store and share changes then wait.
    bool shouldReload() const { return m_shouldReload; }
    void reloadData();

    void setHost(SnippetsListHost *host) { m_host = host; }
    // The add button shows while the split view is collapsed; the expanded collections column
    // has its own.
    void setShowsAddButton(bool shows);
    bool showsAddButton() const { return m_showsAddButton; }
    // The shared row actions plug in here.
    void setRowActionsProvider(platform::ListView::ActionsProvider provider);

    // The strip above the list that the tag filter fills.
    QWidget *tagsFilterContainer() const { return m_tagsFilterContainer; }
    // The tag filter strip, once the view is loaded with a tags repository.
    TagsFilterView *tagsView() const { return m_tagsView; }
    platform::ListView *listView() const { return m_listView; }
    SnippetRowDelegate &rowDelegate() const { return *m_delegate; }
    SnippetRowsModel &rowsModel() const { return *m_model; }

    // The lower-cased names the list's filter compares, one entry a snippet.
    struct FilterKeys
    {
        std::optional<QString> collection;
        QStringList tags;
        bool hasTags = false;
    };
    static std::vector<FilterKeys> filterKeys(const std::vector<SnippetEntity> &snippets);
    // The same, taking the keys of each snippet that is still as it was in `before` (same id,
    // version, update date, collection and tags) from `beforeKeys` instead of making them again,
    // so a store change re-keys only what it changed. `beforeKeys` has one entry a snippet of
    // `before`.
    static std::vector<FilterKeys> filterKeys(const std::vector<SnippetEntity> &snippets,
                                              const std::vector<SnippetEntity> &before,
                                              const std::vector<FilterKeys> &beforeKeys);
    // The positions of the snippets that the list's rule keeps, in order.
    static std::vector<int> filteredPositions(const std::vector<FilterKeys> &keys,
                                              const std::optional<QString> &collection,
                                              const QStringList &selectedTags);

    // The screen's title for the collection.
    static QString titleFor(const std::optional<QString> &collection);

signals:
    void reloaded();

protected:
    void viewDidLoad() override;

private:
    void changeArrived();
    // Takes the store's list when it has changed since the last one, with its keys.
    void refreshLibrary();
    // The changeset of the deletion the gate was closed for: the row is already gone.
    bool isOwnDeletion(const DatabaseChanges &changes) const;
    void openDeleteGate();
    void fadeOutRow(int row);
    void rowActivated(const QVariant &value);
    void addDidTap();
    void updateAddButton();

    Services m_services;
    std::optional<QString> m_collection;
    bool m_shouldReload = true;
    // A change came while the gate was closed: the rows are reloaded once it opens.
    bool m_reloadHeld = false;
    QSet<QString> m_deletedWhileGated;
    // The store's list as last taken in, shared with the rows, and its filter keys. The store
    // replaces its list on each load rather than changing it, so it is kept without a copy, and
    // being kept its buffer cannot come back for a newer list. The reload notification marks it
    // stale; a store list in another buffer does too.
    std::shared_ptr<const std::vector<SnippetEntity>> m_library;
    std::vector<FilterKeys> m_libraryKeys;
    const SnippetEntity *m_librarySource = nullptr;
    size_t m_librarySourceSize = 0;
    bool m_libraryStale = true;
    // Only the latest deletion's delay opens the gate.
    quint64 m_gateGeneration = 0;
    bool m_showsAddButton = false;
    SnippetsListHost *m_host = nullptr;
    std::vector<platform::Cancellable> m_cancellables;
    QWidget *m_tagsFilterContainer = nullptr;
    TagsFilterView *m_tagsView = nullptr;
    platform::ListView *m_listView = nullptr;
    SnippetRowsModel *m_model = nullptr;
    SnippetRowDelegate *m_delegate = nullptr;
    platform::BarButtonItem *m_addButton = nullptr;
};

} // namespace quillary
