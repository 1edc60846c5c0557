/*
 * Lists the library's snippets that match the chosen collection and the selected tags. A reload
 * goes through refreshLibrary(), which keeps a shared snapshot of the store with lower-cased keys
 * beside it, then filteredPositions(), which picks the matching indices, and ends in the row
 * model. A successful deletion keeps a gate closed for the length of deleteGate: changes from
 * others that arrive meanwhile are remembered and lead to one reload when it opens. Showing a
 * snippet or adding one is left to the host.
 */
#include "Quillary/Screens/SnippetsViewController.h"

#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/AppNotificationNames.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Foundation/DispatchQueueProtocol.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/SnippetShareStateProtocol.h"
#include "Quillary/Screens/SnippetActions.h"
#include "Quillary/Screens/SnippetRowsModel.h"
#include "Quillary/Screens/SnippetTableViewCell.h"
#include "Quillary/Screens/SnippetsListHost.h"
#include "Quillary/Screens/TagsFilterView.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"
#include "Quillary/Store/SnippetListMode.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationItem.h"

#include <QHash>
#include <QListView>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace quillary {

namespace {

const ColorAsset &tableViewBackground()
{
    static const ColorAsset color(QStringLiteral("TableViewBackground"));
    return color;
}

} // namespace

SnippetsViewController::SnippetsViewController(Services services, QWidget *parent)
    : platform::ViewController(parent)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("snippetsViewController"));
    setTitle(titleFor(m_collection));
    m_model = new SnippetRowsModel(this);
    m_delegate = makeLibraryRowDelegate(*m_model, m_services.settingsRepository,
                                        m_services.shareState, this);
}

// A gate opening still queued by deleteSnippet() is not cancelled here; its QPointer makes it do
// nothing once this object is gone.
SnippetsViewController::~SnippetsViewController()
{
    // The subscriptions call into this object: end them before its members go.
    m_cancellables.clear();
}

QString SnippetsViewController::titleFor(const std::optional<QString> &collection)
{
    return collection ? *collection : LocalizedStrings::collections::all();
}

void SnippetsViewController::setCollection(const std::optional<QString> &collection)
{
    m_collection = collection;
    setTitle(titleFor(m_collection));
    // Before the view is loaded this returns at once, and viewDidLoad() uses m_collection later.
    // Afterwards an unchanged library keeps its keys and only the positions are worked out again.
    reloadData();
}

namespace {

// Lower-cases once per snippet, so that filtering by another collection or tag compares ready
// strings: tags "Qt" and "SQL" become "qt" and "sql". hasTags tells a tag list that is present but
// empty from none at all.
SnippetsViewController::FilterKeys keysOf(const SnippetEntity &snippet)
{
    SnippetsViewController::FilterKeys made;
    if (snippet.collection) {
        made.collection = snippet.collection->toLower();
    }
    if (snippet.tags) {
        made.hasTags = true;
        made.tags.reserve(snippet.tags->size());
        for (const QString &tag : *snippet.tags) {
            made.tags.append(tag.toLower());
        }
    }
    return made;
}

// The fields too, not the stamps alone: renaming a collection or a tag changes snippets without
// a new version or update date.
bool keysStillHold(const SnippetEntity &before, const SnippetEntity &now)
{
    return before.version == now.version && before.lastUpdateAt == now.lastUpdateAt
        && before.collection == now.collection && before.tags == now.tags;
}

} // namespace

std::vector<SnippetsViewController::FilterKeys>
SnippetsViewController::filterKeys(const std::vector<SnippetEntity> &snippets)
{
    // keys[i] belongs to snippets[i]. filteredPositions() returns these indices as positions in
    // the library, so no snippet may be skipped.
    std::vector<FilterKeys> keys;
    keys.reserve(snippets.size());
    for (const SnippetEntity &snippet : snippets) {
        keys.push_back(keysOf(snippet));
    }
    return keys;
}

std::vector<SnippetsViewController::FilterKeys>
SnippetsViewController::filterKeys(const std::vector<SnippetEntity> &snippets,
                                   const std::vector<SnippetEntity> &before,
                                   const std::vector<FilterKeys> &beforeKeys)
{
    // Gives the same keys as the overload above, but copies the old one where the snippet has not
    // changed. With A, B, C, D before and A, C, D now, A is found at 0, C at 2 after passing B,
    // and D at 3, where its search starts.
    std::vector<FilterKeys> keys;
    keys.reserve(snippets.size());
    // Both lists are in the store's order, so a snippet is mostly where the one before it left
    // off: one place back after a move, a few ahead after deletions, and a new one is found
    // nowhere and leaves the place be. Only when many in a row are found nowhere near have the
    // lists come apart, and the ids are then indexed, once. A snippet not found is keyed anew,
    // which is never wrong, only slower.
    constexpr size_t lookAhead = 64;
    size_t expected = 0;
    size_t missesInARow = 0;
    std::optional<QHash<QString, size_t>> positionOfId;
    const auto findBefore = [&](const QString &id) -> std::optional<size_t> {
        if (expected > 0 && expected - 1 < before.size() && before[expected - 1].id == id) {
            return expected - 1;
        }
        // Cut off at the end of the old list: with expected at 10, the scan covers 10 to 29 of 30
        // old snippets, or 10 to 73 of 2000.
        const size_t end = std::min(before.size(), expected + lookAhead);
        for (size_t candidate = expected; candidate < end; ++candidate) {
            if (before[candidate].id == id) {
                return candidate;
            }
        }
        // The first 64 misses in a row give up after the short scan; the 65th goes on to the
        // index. A hit sets the count back to 0, but an index once built stays for the rest of the
        // call.
        if (++missesInARow <= lookAhead) {
            return std::nullopt;
        }
        if (!positionOfId) {
            positionOfId.emplace();
            positionOfId->reserve(static_cast<qsizetype>(before.size()));
            for (size_t i = 0; i < before.size(); ++i) {
                positionOfId->insert(before[i].id, i);
            }
        }
        const auto found = positionOfId->constFind(id);
        return found == positionOfId->cend() ? std::nullopt : std::optional<size_t>(*found);
    };
    for (const SnippetEntity &snippet : snippets) {
        const std::optional<size_t> position = findBefore(snippet.id);
        if (position) {
            // Moves only on a hit. With A, B before and A, X, B now, the new X leaves expected at
            // 1, and B is found right there.
            expected = *position + 1;
            missesInARow = 0;
        }
        if (position && *position < beforeKeys.size()
            && keysStillHold(before[*position], snippet)) {
            keys.push_back(beforeKeys[*position]);
        } else {
            keys.push_back(keysOf(snippet));
        }
    }
    return keys;
}

// Collection and tags must both match, but one shared tag is enough. Take keys 0 (work; sql), 1
// (home; sql) and 2 (work; no tags): "Work" with the tag "SQL" keeps 0, and "Work" with no tag
// selected keeps 0 and 2. The positions rise, so the rows keep the library's order.
std::vector<int> SnippetsViewController::filteredPositions(const std::vector<FilterKeys> &keys,
                                                           const std::optional<QString> &collection,
                                                           const QStringList &selectedTags)
{
    const std::optional<QString> wantedCollection
        = collection ? std::optional<QString>(collection->toLower()) : std::nullopt;
    QSet<QString> wantedTags;
    for (const QString &tag : selectedTags) {
        wantedTags.insert(tag.toLower());
    }
    std::vector<int> kept;
    for (size_t i = 0; i < keys.size(); ++i) {
        const FilterKeys &key = keys[i];
        if (wantedCollection && (!key.collection || *key.collection != *wantedCollection)) {
            continue;
        }
        // none_of() is true for an empty list, so a snippet without tags is dropped as soon as a
        // tag is selected.
        if (!wantedTags.isEmpty()
            && std::none_of(key.tags.cbegin(), key.tags.cend(), [&wantedTags](const QString &tag) {
                   return wantedTags.contains(tag);
               })) {
            continue;
        }
        kept.push_back(static_cast<int>(i));
    }
    return kept;
}

std::vector<SnippetEntity>
SnippetsViewController::filteredSnippets(const std::vector<SnippetEntity> &all,
                                         const std::optional<QString> &collection,
                                         const QStringList &selectedTags)
{
    std::vector<SnippetEntity> kept;
    for (int position : filteredPositions(filterKeys(all), collection, selectedTags)) {
        kept.push_back(all[static_cast<size_t>(position)]);
    }
    return kept;
}

std::vector<SnippetEntity> SnippetsViewController::filteredSnippets() const
{
    // Asks the store now, not the row model, so while the delete gate is closed it can differ from
    // what snippets() returns. It also works before the view is loaded.
    return filteredSnippets(m_services.snippetsRepository.allSnippets(), m_collection,
                            m_services.snippetsRepository.selectedTags());
}

std::vector<SnippetEntity> SnippetsViewController::snippets() const
{
    return m_model->snippets();
}

int SnippetsViewController::snippetCount() const
{
    return m_model->rowCount();
}

const SnippetEntity *SnippetsViewController::snippetAt(int row) const
{
    return m_model->snippetAt(row);
}

void SnippetsViewController::viewDidLoad()
{
    const QColor background = tableViewBackground().color();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    setPalette(palette);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Empty until the tag filter is put in; it then sizes to the strip.
    m_tagsFilterContainer = new QWidget(this);
    m_tagsFilterContainer->setObjectName(QStringLiteral("tagsFilterContainer"));
    auto *strip = new QVBoxLayout(m_tagsFilterContainer);
    strip->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tagsFilterContainer);
    // Without a tags repository the container stays empty. The strip and this list are not wired
    // to each other: both are given the same snippets repository, whose selected tags drive the
    // filter.
    if (m_services.tagsRepository) {
        m_tagsView
            = new TagsFilterView(std::make_unique<TagsFilterViewModel>(
                                     m_services.snippetsRepository, *m_services.tagsRepository),
                                 m_tagsFilterContainer);
        strip->addWidget(m_tagsView);
    }

    m_listView = new platform::ListView(this);
    m_listView->setObjectName(QStringLiteral("snippetsList"));
    layout->addWidget(m_listView, 1);
    m_listView->setRowModel(m_model, m_delegate);
    // Every row has the same height, so the view need not measure a hundred thousand of them.
    m_listView->view()->setUniformItemSizes(true);
    QPalette listPalette = m_listView->view()->palette();
    listPalette.setColor(QPalette::Base, background);
    m_listView->view()->setPalette(listPalette);
    connect(m_listView, &platform::ListView::rowActivated, this,
            &SnippetsViewController::rowActivated);

    updateAddButton();

    QPointer<SnippetsViewController> self(this);
    m_cancellables.push_back(
        m_services.snippetsRepository.selectedTagsPublisher().sink([self](const QStringList &) {
            if (self) {
                self->reloadData();
            }
        }));
    m_cancellables.push_back(m_services.snippetsRepository.changesetPublisher().sink(
        [self](const DatabaseChanges &changes) {
            // The list's own deletion is skipped because deleteSnippet() takes that row out of the
            // model itself.
            if (self && !self->isOwnDeletion(changes)) {
                self->changeArrived();
            }
        }));
    if (m_services.collaborationChanges) {
        m_cancellables.push_back(m_services.collaborationChanges->sink([self]() {
            if (self) {
                self->changeArrived();
            }
        }));
    }
    platform::NotificationCenter &center = m_services.notificationCenter
        ? *m_services.notificationCenter
        : platform::NotificationCenter::defaultCenter();
    m_cancellables.push_back(center.addObserver(AppNotificationNames::reloadSnippets(),
                                                [self](const platform::Notification &) {
                                                    if (self) {
                                                        // Posted after changes that need not
                                                        // come with a changeset.
                                                        self->m_libraryStale = true;
                                                        self->reloadData();
                                                    }
                                                }));
    // The first fill, since reloadData() does nothing until the view is loaded.
    reloadData();
}

void SnippetsViewController::reloadData()
{
    if (!isViewLoaded()) {
        return;
    }
    // Must come first: the positions below count in m_library, and m_libraryKeys has to match it
    // entry by entry.
    refreshLibrary();
    m_model->setRows(m_library,
                     filteredPositions(m_libraryKeys, m_collection,
                                       m_services.snippetsRepository.selectedTags()));
    emit reloaded();
}

void SnippetsViewController::refreshLibrary()
{
    const std::vector<SnippetEntity> &all = m_services.snippetsRepository.allSnippets();
    // The list counts as unchanged when its address and size are; m_librarySource is compared, not
    // read through. A match saves a new snapshot and new keys, unless m_libraryStale demands them.
    if (!m_libraryStale && m_library && all.data() == m_librarySource
        && all.size() == m_librarySourceSize) {
        return;
    }
    std::shared_ptr<const std::vector<SnippetEntity>> taken
        = m_services.snippetsRepository.sharedAllSnippets();
    // Done before m_library is replaced, because the old snapshot and its keys are what unchanged
    // snippets are matched against. The first time there is none and every snippet is keyed.
    m_libraryKeys = m_library ? filterKeys(*taken, *m_library, m_libraryKeys) : filterKeys(*taken);
    m_library = std::move(taken);
    m_librarySource = all.data();
    m_librarySourceSize = all.size();
    m_libraryStale = false;
}

void SnippetsViewController::changeArrived()
{
    if (!m_shouldReload) {
        // A flag, not a count: three changes while the gate is closed lead to one reload.
        m_reloadHeld = true;
        return;
    }
    reloadData();
}

bool SnippetsViewController::isOwnDeletion(const DatabaseChanges &changes) const
{
    if (m_shouldReload || !changes.inserts.isEmpty() || !changes.updates.isEmpty()) {
        return false;
    }
    // After a is deleted here, a changeset that deletes a is our own, while one that deletes a and
    // b is not and its reload is held. An empty changeset passes as our own too, since all_of() is
    // true for an empty range.
    return std::all_of(
        changes.deletions.cbegin(), changes.deletions.cend(),
        [this](const DatabaseChange &change) { return m_deletedWhileGated.contains(change.id); });
}

void SnippetsViewController::openDeleteGate()
{
    // The gate is up and the held flag cleared before the reload, so a change set off by
    // reloaded() is handled as a new one.
    m_shouldReload = true;
    m_deletedWhileGated.clear();
    if (m_reloadHeld) {
        m_reloadHeld = false;
        reloadData();
    }
}

void SnippetsViewController::deleteSnippet(const SnippetEntity &snippet, int row)
{
    // The gate is closed and the id noted before the store is called, so that a changeset sent
    // during the call is already recognised.
    m_shouldReload = false;
    m_deletedWhileGated.insert(snippet.id);
    // Each deletion outdates the timers before it. If a second one follows the first within
    // deleteGate, the first timer carries 1, finds 2 and does nothing, so the gate stays closed
    // until the second timer runs.
    const quint64 generation = ++m_gateGeneration;
    try {
        m_services.snippetsRepository.deleteSnippets({snippet.id});
    } catch (...) {
        reportSnippetDeleteFailure(this, std::current_exception(), m_services.alertService,
                                   AppLogger::defaultLogger());
        // Opened here directly, because no timer is started on this path and one from an earlier
        // deletion no longer matches the generation.
        openDeleteGate();
        return;
    }
    // The row given is the one the user acted on; the id decides if the rows moved meanwhile.
    const SnippetEntity *listed = m_model->snippetAt(row);
    const int removed = listed && listed->id == snippet.id ? row : m_model->rowOf(snippet.id);
    fadeOutRow(removed);
    m_model->removeSnippetAt(removed);
    QPointer<SnippetsViewController> self(this);
    m_services.mainQueue.asyncAfter(deleteGate, [self, generation]() {
        if (self && self->m_gateGeneration == generation) {
            self->openDeleteGate();
        }
    });
}

void SnippetsViewController::fadeOutRow(int row)
{
    // The row is gone from the model at once; a picture of it fades where it was.
    if (row >= 0 && m_listView) {
        // The qualifier is needed: inside the class the plain name means this one-argument method.
        quillary::fadeOutRow(m_listView->view(), m_model->index(row, 0), deleteGate);
    }
}

void SnippetsViewController::rowActivated(const QVariant &value)
{
    const int row = m_model->rowOf(value.toString());
    // An activation whose snippet has left the rows meanwhile is dropped.
    if (row < 0) {
        return;
    }
    m_listView->view()->clearSelection();
    if (m_host) {
        m_host->showSnippetDetails(*this, value.toString());
    }
}

void SnippetsViewController::setShowsAddButton(bool shows)
{
    m_showsAddButton = shows;
    updateAddButton();
}

void SnippetsViewController::updateAddButton()
{
    if (!isViewLoaded()) {
        return;
    }
    // Made once and then hidden or shown, so the navigation item's right items are set a single
    // time.
    if (!m_addButton) {
        m_addButton = new platform::BarButtonItem(
            platform::BarButtonItem::SystemItem::Add, [this]() { addDidTap(); }, this);
        m_addButton->setObjectName(QStringLiteral("addSnippetButton"));
        navigationItem()->setRightItems({m_addButton});
    }
    m_addButton->setHidden(!m_showsAddButton);
}

void SnippetsViewController::addDidTap()
{
    if (m_host) {
        m_host->presentAddSnippet(*this, m_collection);
    }
}

void SnippetsViewController::setRowActionsProvider(platform::ListView::ActionsProvider provider)
{
    // The provider goes to the list view, which loading creates.
    loadViewIfNeeded();
    m_listView->setRowActionsProvider(std::move(provider));
}

} // namespace quillary
