/*
 * Shows the collections as a list headed by a row for every snippet, with a search over the whole
 * library, an add button and a cloud status button. A repository change marks the search library
 * stale, runs the search again and rebuilds the rows; a tap leads to a pushed list in single mode
 * or to the delegate in splitted mode. Row numbers throughout are indexes into m_rows, valid until
 * the next reload, so what must last longer is kept as a name or row value. Callbacks that may
 * arrive late check a QPointer or the shared m_alive flag first.
 */
#include "Quillary/Screens/CollectionViewController.h"

#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/AssetCatalog.h"
#include "Quillary/Foundation/CollectionExtensions.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Screens/FormCellStyle.h"
#include "Quillary/Screens/IconView.h"
#include "Quillary/Screens/ItemWithImageTableViewCell.h"
#include "Quillary/Screens/NoSnippetsView.h"
#include "Quillary/Screens/SnippetActions.h"
#include "Quillary/Screens/SnippetsViewController.h"
#include "Quillary/Store/SnippetsRepositoryError.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Persistence/Predicate.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/Dialogs.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/SearchController.h"
#include "Platform/UI/TabBarController.h"

#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace quillary {

namespace {

constexpr std::chrono::milliseconds statusDebounce {500};
constexpr int folderIconSize = 24;

const ColorAsset &secondaryText()
{
    static const ColorAsset color(QStringLiteral("SecondaryText"));
    return color;
}

// A collection row: the folder and the title; on the marked row both are white on the accent.
class CollectionRowCell : public ItemWithImageTableViewCell
{
public:
    explicit CollectionRowCell(const QString &title, QWidget *parent)
        : ItemWithImageTableViewCell(parent)
    {
        setObjectName(QStringLiteral("collectionRow"));
        titleLabel()->setText(title);
        setIconSize(folderIconSize);
        iconView()->setAlpha(0.8);
        // Gives icon and title their first colours; until then the icon view has no folder.
        setMarked(false);
    }

    void setMarked(bool marked)
    {
        m_marked = marked;
        const QColor tint = marked ? QColor(Qt::white) : secondaryText().color();
        iconView()->setIcon(tinted(tint));
        setTextColor(*titleLabel(),
                     marked ? QColor(Qt::white) : platform::Colors::named(platform::Colors::Label));
        update();
    }
    bool isMarked() const { return m_marked; }

    // The list sizes its rows before the cell is laid out: the height is that of the margins
    // around the taller of the folder and the title.
    QSize sizeHint() const override
    {
        // With a 17 pixel title the folder's 24 decides the height; with a 30 pixel title the
        // title does.
        const QMargins margins = layout()->contentsMargins();
        const int content = std::max(folderIconSize, titleLabel()->sizeHint().height());
        return {ItemWithImageTableViewCell::sizeHint().width(),
                margins.top() + content + margins.bottom()};
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The accent shape goes down before the base class paints, so it stays behind the row's
        // content.
        if (m_marked) {
            static const ColorAsset accent(QStringLiteral("Accent"));
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()).adjusted(6, 2, -6, -2), 6, 6);
            painter.fillPath(path, accent.color());
        }
        ItemWithImageTableViewCell::paintEvent(event);
    }

private:
    static QIcon tinted(const QColor &tint)
    {
        // SourceIn keeps the folder's transparency and replaces its colour, which makes a
        // one-colour icon of the same shape. The pixmap is asked for at ratio 2 to stay sharp on
        // dense screens; its size() is in device pixels, so the fill reaches past the logical area
        // and is clipped.
        const QIcon folder = loadImageAsset(QStringLiteral("folder"));
        QPixmap pixmap = folder.pixmap(QSize(folderIconSize, folderIconSize), 2.0);
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRect(QPoint(0, 0), pixmap.size()), tint);
        // Painting must end before the pixmap is copied into the icon, since a pixmap should not
        // be shared while a painter is active on it.
        painter.end();
        return QIcon(pixmap);
    }

    bool m_marked = false;
};

// The row 0 value: the all-snippets row is told apart by its place, never by its title.
const QVariant allSnippetsValue = QVariant(0);

// The type decides, not the content: a collection named "0" carries a QString and is not taken for
// the all-snippets row.
bool isAllSnippetsValue(const QVariant &value)
{
    return value.typeId() == QMetaType::Int;
}

bool isAllCollectionsName(const QString &name)
{
    // Both names the library screens give "every collection" clear the collection.
    return name.compare(LocalizedStrings::snippets::collections::all(), Qt::CaseInsensitive) == 0
        || name.compare(LocalizedStrings::collections::all(), Qt::CaseInsensitive) == 0;
}

} // namespace

CollectionViewController::CollectionViewController(Services services, Screens screens,
                                                   QWidget *parent)
    : CollectionsScreen(parent)
    , m_services(std::move(services))
    , m_screens(std::move(screens))
    , m_cloudStatus(LocalizedStrings::common::cloudUnknownStatus())
{
    setObjectName(QStringLiteral("collectionViewController"));
    setTitle(LocalizedStrings::collections::title());
}

// The flag is cleared for the account status coroutine, which may resume after this object is gone
// and holds its own share of the flag. Subscriptions end next, and the results screen loses its
// delegate pointer to this object.
CollectionViewController::~CollectionViewController()
{
    *m_alive = false;
    m_cancellables.clear();
    if (m_results) {
        m_results->setDelegate(nullptr);
    }
}

QStringList CollectionViewController::collections(const std::vector<SnippetEntity> &snippets)
{
    // No snippets means no rows at all, not even the all-snippets row.
    if (snippets.empty()) {
        return {};
    }
    QStringList names;
    for (const SnippetEntity &snippet : snippets) {
        if (snippet.collection) {
            names.append(*snippet.collection);
        }
    }
    // Snippets in "Work", "work" and "Home" and one without a collection give two names here, then
    // three rows once the all-snippets title is put in front. The stable sort keeps the order of
    // names the predicate ranks equal.
    names = uniquedCaseInsensitive(names);
    std::stable_sort(names.begin(), names.end(), collectionsSortPredicate);
    // Row 0 stands for every snippet by its place; a real collection of the same spelling keeps
    // a row of its own.
    names.prepend(LocalizedStrings::collections::all());
    return names;
}

// The rest of the class reads index 0 as every snippet, so the repository's list has to start with
// that row. An empty library yields an empty list, which is what brings up the no-snippets view.
QStringList CollectionViewController::collections() const
{
    const std::vector<SnippetEntity> &all = m_services.snippetsRepository.allSnippets();
    return all.empty() ? QStringList() : m_services.snippetsRepository.collections();
}

// Builds the screen in dependency order: the results screen before the search signals that feed
// it, and the list and empty view before reloadData, which fills the one and toggles the other.
void CollectionViewController::viewDidLoad()
{
    setTitle(mode() == ViewMode::splitted ? LocalizedStrings::common::quillary()
                                          : LocalizedStrings::collections::title());
    static const ColorAsset tableViewBackground(QStringLiteral("TableViewBackground"));
    static const ColorAsset collectionsBackground(QStringLiteral("CollectionsBackground"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, tableViewBackground.color());
    setPalette(palette);
    setAutoFillBackground(true);

    m_addButton = new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Add, [this]() { addDidTap(); }, this);
    m_addButton->setObjectName(QStringLiteral("addSnippetButton"));
    m_cloudStatusButton = new platform::BarButtonItem(
        QString(), [this]() { showCloudStatus(); }, this);
    m_cloudStatusButton->setObjectName(QStringLiteral("cloudStatusButton"));
    m_cloudStatusButton->setImageName(QStringLiteral("icloud"));
    m_cloudStatusButton->setStyle(platform::BarButtonItem::Style::Plain);
    m_cloudStatusButton->setTintName(QStringLiteral("systemGray"));
    navigationItem()->setRightItems({m_addButton});
    navigationItem()->setLeftItems({m_cloudStatusButton});

    m_searchController = new platform::SearchController(this);
    m_searchController->setObjectName(QStringLiteral("collectionsSearch"));
    m_searchController->setScopeTitles(snippetSearchScopeTitles());
    m_results = new SnippetsSearchResultsViewController(
        {m_services.snippetsRepository, m_services.settingsRepository, m_services.shareState,
         m_services.alertService, m_services.collaborationChanges, m_services.notificationCenter});
    m_results->setDelegate(this);
    m_results->loadViewIfNeeded();
    if (m_screens.searchResultActions) {
        m_results->setRowActionsProvider(m_screens.searchResultActions(*m_results));
    }
    m_searchController->setResultsController(m_results);
    navigationItem()->setSearchController(m_searchController);
    connect(m_searchController, &platform::SearchController::textChanged, this,
            [this](const QString &) { updateSearchResults(); });
    // Folding starts as the field is entered, so the work can be done by the time a query is
    // typed.
    connect(m_searchController, &platform::SearchController::activeChanged, this,
            [this](bool active) {
                if (active) {
                    foldAhead();
                }
            });
    connect(m_searchController, &platform::SearchController::scopeChanged, this, [this](int index) {
        // An index that maps to no known scope is ignored and the present results stay.
        if (snippetSearchScope(index)) {
            updateSearchResults();
        }
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_listView = new platform::ListView(this);
    m_listView->setObjectName(QStringLiteral("collectionsList"));
    QPalette listPalette = m_listView->view()->palette();
    listPalette.setColor(QPalette::Base, collectionsBackground.color());
    m_listView->view()->setPalette(listPalette);
    // The cells draw the mark themselves through setMarked; the view's own selection would add a
    // second highlight.
    m_listView->view()->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_listView);
    m_listView->setRowWidgetFactory([](const platform::ListView::Row &row, QWidget *parent) {
        return new CollectionRowCell(row.title, parent);
    });
    m_listView->setRowActionsProvider([this](const QVariant &value) { return rowActions(value); });
    // The tap carries the row's value, which is turned into an index at that moment, against the
    // current m_rows.
    connect(m_listView, &platform::ListView::rowActivated, this,
            [this](const QVariant &value) { tapRow(rowOfValue(value)); });

    m_noSnippetsView = new NoSnippetsView(this);
    m_noSnippetsView->hide();

    QPointer<CollectionViewController> self(this);
    if (m_services.cloudConnectivity) {
        refreshAccountStatus();
        // The last status of a burst wins: A, B, A within 500 ms all pass removeDuplicates, as
        // neighbours differ, and the debounce then delivers the final A once. Delivery is on the
        // main queue, where the button may be touched.
        m_cancellables.push_back(m_services.cloudConnectivity->statusDescriptionPublisher()
                                     .removeDuplicates()
                                     .debounce(statusDebounce, m_services.mainQueue)
                                     .sink([self](const std::optional<QString> &text) {
                                         if (self) {
                                             self->applyCloudStatus(text);
                                         }
                                     }));
    }
    // The subscription lives as long as its entry in m_cancellables, which the destructor clears.
    m_cancellables.push_back(
        m_services.snippetsRepository.changesetPublisher().sink([self](const DatabaseChanges &) {
            if (self) {
                self->handleChangeset();
            }
        }));
    reloadData();
    // The first search finds the library folded, however large it is.
    foldAhead();
}

void CollectionViewController::viewWillAppear(bool animated)
{
    Q_UNUSED(animated)
    // The pushes of single mode hide the tab bar.
    setTabBarHidden(false);
}

void CollectionViewController::resizeEvent(QResizeEvent *event)
{
    platform::ViewController::resizeEvent(event);
    // The empty view lies over the list outside the layout, so its size has to follow by hand. It
    // is null until viewDidLoad has made it.
    if (m_noSnippetsView) {
        m_noSnippetsView->setGeometry(rect());
    }
}

void CollectionViewController::setTabBarHidden(bool hidden)
{
    // Climbs to the nearest enclosing tab bar controller, through whatever navigation controllers
    // lie between; without one the call does nothing.
    for (platform::ViewController *parent = parentViewController(); parent;
         parent = parent->parentViewController()) {
        if (auto *tabs = qobject_cast<platform::TabBarController *>(parent)) {
            tabs->setTabBarHidden(hidden);
            return;
        }
    }
}

// Brings m_library up to date with the store. Address and size of the store's list serve as a
// cheap test for "same list", with no snippet compared. The stale flag, set on each changeset,
// overrides that test, so a changed list is fetched again even if both happen to match.
void CollectionViewController::refreshLibrary()
{
    const std::vector<SnippetEntity> &all = m_services.snippetsRepository.allSnippets();
    if (!m_libraryStale && m_library && all.data() == m_librarySource
        && all.size() == m_librarySourceSize) {
        return;
    }
    // The store's own list, kept rather than copied: a load replaces it and leaves this one be.
    m_library = m_services.snippetsRepository.sharedAllSnippets();
    m_librarySource = all.data();
    m_librarySourceSize = all.size();
    m_libraryStale = false;
}

void CollectionViewController::foldAhead()
{
    refreshLibrary();
    // Nothing is queued when the index already matches the present library, so calling this often
    // is cheap.
    if (!m_searchIndex.follows(m_library)) {
        foldInBackground();
    }
}

void CollectionViewController::foldInBackground()
{
    QPointer<CollectionViewController> self(this);
    // The heavy work runs on the given folding queue, or the global one without it, and the
    // completion on the main queue. There updateSearchResults checks the index against the store
    // again, so a library that changed during the work is folded once more instead of being shown
    // out of date.
    m_searchIndex.updateInBackground(m_library,
                                     m_services.foldingQueue ? *m_services.foldingQueue
                                                             : platform::DispatchQueue::global(),
                                     m_services.mainQueue, [self] {
                                         if (self) {
                                             self->updateSearchResults();
                                         }
                                     });
}

// Rebuilds m_rows and the list from the repository. Row indexes held from before are void
// afterwards.
void CollectionViewController::reloadData()
{
    if (!isViewLoaded()) {
        return;
    }
    m_rows = collections();
    QList<platform::ListView::Row> rows;
    for (int i = 0; i < m_rows.size(); ++i) {
        platform::ListView::Row row;
        row.title = m_rows.at(i);
        // The all-snippets row gets the int value and the others their name, so a collection
        // spelled like the first row's title can still be told from it.
        row.value = i == 0 ? allSnippetsValue : QVariant(m_rows.at(i));
        rows.append(row);
    }
    m_listView->setSections({platform::ListView::Section {QString(), QString(), rows}});
    // The old index may now belong to another collection, so it is dropped before
    // markSelectedCollection looks the selection up by name.
    m_markedRow = -1;
    updateEmptyState();
    // The secondary column still shows the selected collection: its row stays marked.
    markSelectedCollection();
    // Sent last, so listeners find rows, empty view and mark already settled.
    emit reloaded();
}

void CollectionViewController::updateEmptyState()
{
    if (!m_noSnippetsView) {
        return;
    }
    const bool empty = m_rows.isEmpty();
    // isHidden() tells whether the view itself was hidden; isVisible() would also be false while
    // this whole screen is off display, and the view would be shown again on each reload.
    if (empty && m_noSnippetsView->isHidden()) {
        m_noSnippetsView->setGeometry(rect());
        m_noSnippetsView->show();
        m_noSnippetsView->raise();
    } else if (!empty && !m_noSnippetsView->isHidden()) {
        m_noSnippetsView->hide();
    }
}

bool CollectionViewController::showsNoSnippetsView() const
{
    return m_noSnippetsView && !m_noSnippetsView->isHidden();
}

QString CollectionViewController::titleOfRow(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : QString();
}

// Translates a row value into its present index, -1 when the row is gone. The search starts at 1
// and compares exactly, so a collection named like the all-snippets row finds its own row and not
// row 0.
int CollectionViewController::rowOfValue(const QVariant &value) const
{
    if (isAllSnippetsValue(value)) {
        return m_rows.isEmpty() ? -1 : 0;
    }
    const QString title = value.toString();
    for (int row = 1; row < m_rows.size(); ++row) {
        if (m_rows.at(row) == title) {
            return row;
        }
    }
    return -1;
}

int CollectionViewController::markedRow() const
{
    return m_markedRow;
}

// Marks one row and clears the others in the same pass; -1, or an index past the end, leaves none
// marked. This changes the look and m_markedRow but not m_selectedCollection, which tapRow sets.
void CollectionViewController::markRow(int row, bool scroll)
{
    if (!m_listView) {
        return;
    }
    QListView *view = m_listView->view();
    for (int i = 0; i < view->model()->rowCount(); ++i) {
        // Rows without a cell widget of this class are passed over.
        if (auto *cell
            = dynamic_cast<CollectionRowCell *>(view->indexWidget(view->model()->index(i, 0)))) {
            cell->setMarked(i == row);
        }
    }
    m_markedRow = row >= 0 && row < m_rows.size() ? row : -1;
    if (scroll && m_markedRow >= 0) {
        view->scrollTo(view->model()->index(m_markedRow, 0), QAbstractItemView::PositionAtTop);
    }
}

void CollectionViewController::tapRow(int row)
{
    if (row < 0 || row >= m_rows.size()) {
        return;
    }
    // Recorded before the modes part, and as a name, so the choice survives a reload that moves
    // the row. Row 0 is stored as nullopt, whatever its title.
    m_selectedCollection = row == 0 ? std::nullopt : std::optional<QString>(m_rows.at(row));
    if (mode() == ViewMode::single) {
        // In single mode the pushed list replaces this screen, so no mark is left to be seen on
        // return.
        markRow(-1, false);
        if (!m_screens.makeSnippetsList || !navigationController()) {
            return;
        }
        SnippetsViewController *list = m_screens.makeSnippetsList(m_selectedCollection);
        if (!list) {
            return;
        }
        // The bar is hidden once the list is known to exist; viewWillAppear brings it back when
        // the user returns.
        setTabBarHidden(true);
        navigationController()->pushViewController(list, true);
        return;
    }
    markRow(row, false);
    if (delegate()) {
        delegate()->showCollection(m_selectedCollection);
    }
}

void CollectionViewController::selectCollection(const std::optional<QString> &collection)
{
    // Rows exist only after the view has loaded, and this may be called before the screen was ever
    // shown.
    loadViewIfNeeded();
    // Row 0 is also the fallback for a name that is not found. With rows All, Home and Work,
    // "work" selects row 2, while "Travel" or no name selects row 0.
    int row = 0;
    if (collection) {
        for (int i = 1; i < m_rows.size(); ++i) {
            if (sameNameIgnoringCase(m_rows.at(i), *collection)) {
                row = i;
                break;
            }
        }
    }
    // True when there are no rows at all, as row is then 0 and the size is 0.
    if (row >= m_rows.size()) {
        return;
    }
    // Scrolls to the row first; tapRow then acts as if the user had tapped, which in single mode
    // removes the mark again.
    markRow(row, true);
    tapRow(row);
}

// Finds the selection by name, ignoring case, so it survives both a moved row and a change of
// capitals. Does nothing in single mode, where rows keep no mark.
void CollectionViewController::markSelectedCollection()
{
    if (mode() != ViewMode::splitted || !m_selectedCollection) {
        return;
    }
    for (int row = 1; row < m_rows.size(); ++row) {
        if (sameNameIgnoringCase(m_rows.at(row), *m_selectedCollection)) {
            markRow(row, false);
            return;
        }
    }
}

void CollectionViewController::showSnippetDetails(const SnippetEntity &snippet)
{
    // In splitted mode the delegate shows the details in its own column; in single mode they are
    // pushed on this screen's navigation stack.
    if (mode() == ViewMode::splitted) {
        if (delegate()) {
            delegate()->showSnippetDetails(snippet);
        }
        return;
    }
    if (!m_screens.makeSnippetDetails || !navigationController()) {
        return;
    }
    if (platform::ViewController *details = m_screens.makeSnippetDetails(snippet)) {
        setTabBarHidden(true);
        navigationController()->pushViewController(details, true);
    }
}

void CollectionViewController::didSelectSnippet(const SnippetEntity &snippet)
{
    showSnippetDetails(snippet);
}

void CollectionViewController::handleChangeset()
{
    // Must come before updateSearchResults, whose refreshLibrary would otherwise be free to keep
    // the old library.
    m_libraryStale = true;
    updateSearchResults();
    // A search under way, or about to be typed, finds the change folded; otherwise the store's
    // list is not copied for it until the search field is entered.
    if (m_searchController && m_searchController->isActive()) {
        foldAhead();
    }
    reloadData();
    // With every snippet selected there is no collection to lose, and in single mode no second
    // column to correct.
    if (mode() != ViewMode::splitted || !m_selectedCollection) {
        return;
    }
    for (int row = 1; row < m_rows.size(); ++row) {
        if (sameNameIgnoringCase(m_rows.at(row), *m_selectedCollection)) {
            return;
        }
    }
    // The selected collection lost its last snippet: the secondary column falls back to every
    // snippet.
    QPointer<CollectionViewController> self(this);
    // Queued instead of called, so the selection changes after this handler has returned and not
    // in the middle of the repository's notification.
    m_services.mainQueue.async([self]() {
        if (self) {
            self->selectFirstRow();
        }
    });
}

void CollectionViewController::selectFirstRow()
{
    if (m_rows.isEmpty()) {
        return;
    }
    markRow(0, true);
    // Also resets m_selectedCollection to nullopt, so the next changeset does not trigger the
    // fallback again.
    tapRow(0);
}

// Runs the present query against the present library. Text changes, scope changes, changesets and
// finished background folds lead here, so it reads its whole input afresh from the search field
// and the store.
void CollectionViewController::updateSearchResults()
{
    if (!m_searchController || !m_results) {
        return;
    }
    const QString query = foldedSearchQuery(m_searchController->text());
    if (query.isEmpty()) {
        // Nothing to match; entering the search field folds what changed meanwhile.
        m_results->setResults(m_library, {});
        return;
    }
    // Done only for a real query; with an empty one the store's list is left alone here.
    refreshLibrary();
    if (!m_searchIndex.follows(m_library)) {
        // A library up to the limit is folded at once and its results appear in this same call. A
        // larger one goes to the worker, and the results on screen stay until it has finished.
        if (m_library->size() > foldOnTheSpotLimit) {
            // Folding it here would freeze the window: this runs again once the worker is done.
            foldInBackground();
            return;
        }
        m_searchIndex.update(m_library);
    }
    // An unknown scope index searches as SnippetSearchScope::any.
    const std::optional<SnippetSearchScope> scope
        = snippetSearchScope(m_searchController->selectedScope());
    // List and matches both come from the index, so the matches belong to the very list they were
    // found in.
    m_results->setResults(
        m_searchIndex.library(),
        m_searchIndex.searchFolded(query, scope.value_or(SnippetSearchScope::any)));
}

void CollectionViewController::endSearch()
{
    if (!m_searchController) {
        return;
    }
    m_searchController->setText(QString());
    m_searchController->setActive(false);
}

// Makes a row's menu: delete alone for the all-snippets row, which has no name to change or share,
// and rename, collaborate and delete for the others.
QList<platform::ListView::RowAction> CollectionViewController::rowActions(const QVariant &value)
{
    QPointer<CollectionViewController> self(this);
    // Each action finds its row again by the value the menu was opened for: a list that changed
    // meanwhile never makes it act on another collection.
    const auto rowNow = [self, value]() { return self ? self->rowOfValue(value) : -1; };
    platform::ListView::RowAction remove {
        LocalizedStrings::common::delete_(), QStringLiteral("trash"), true,
        [self, rowNow](const QVariant &) {
            const int row = rowNow();
            if (row < 0) {
                return;
            }
            // The title is read now for the question to the user; the row is looked up again after
            // the answer.
            const QString title = self->titleOfRow(row);
            confirmDeleteCollection(*self, title, [self, rowNow]() {
                // The list may have changed while the question was open. If "Work" was at row 2
                // and a new collection moved it to 3, this deletes row 3; if "Work" is gone,
                // nothing happens.
                if (self && rowNow() >= 0) {
                    self->deleteCollection(rowNow());
                }
            });
        }};
    if (isAllSnippetsValue(value)) {
        return {remove};
    }
    platform::ListView::RowAction rename {
        LocalizedStrings::common::rename(), QStringLiteral("square.and.pencil"), false,
        [self, rowNow](const QVariant &) {
            if (rowNow() < 0) {
                return;
            }
            askForName(*self, [self, rowNow](const QString &name) {
                if (self && rowNow() >= 0) {
                    self->renameCollection(rowNow(), name);
                }
            });
        }};
    platform::ListView::RowAction share {
        LocalizedStrings::collaboration::actionSheet::collaborate(), QStringLiteral("person.2"),
        false, [self, rowNow](const QVariant &) {
            if (self && rowNow() >= 0) {
                self->collaborate(rowNow());
            }
        }};
    return {rename, share, remove};
}

// Deletes by scope and leaves m_rows alone: the list is rebuilt when the repository publishes its
// changeset.
void CollectionViewController::deleteCollection(int row)
{
    if (row < 0 || row >= m_rows.size()) {
        return;
    }
    // Row 0 is every snippet whatever its title reads; the others are their collection.
    const CollectionScope scope
        = row == 0 ? CollectionScope::all() : CollectionScope::named(m_rows.at(row));
    try {
        m_services.snippetsRepository.deleteCollection(scope);
    } catch (const SnippetsRepositoryError &error) {
        // A refusal for lack of permission gets its own message and is not logged as
        // errorPresented; the remaining failures get the general alert and the event.
        if (error.kind() == SnippetsRepositoryError::Kind::noPermissionToDeleteAll) {
            showAlert(LocalizedStrings::common::error(),
                      LocalizedStrings::collaboration::error::noPermissionToDeleteAllSnippets());
            return;
        }
        logEvent(AnalyticsEvent::errorPresented);
        showErrorAlert(LocalizedStrings::error::couldNotDeleteCollection(),
                       std::current_exception());
    } catch (...) {
        logEvent(AnalyticsEvent::errorPresented);
        showErrorAlert(LocalizedStrings::error::couldNotDeleteCollection(),
                       std::current_exception());
    }
}

void CollectionViewController::renameCollection(int row, const QString &newName)
{
    // Row 0 is turned away along with indexes out of range, since it stands for every snippet and
    // not for a collection.
    if (row <= 0 || row >= m_rows.size()) {
        return;
    }
    // Outer spaces are dropped, so "  Work " becomes "Work" and a name of spaces alone ends here.
    const std::optional<QString> name = trimmedNonEmpty(newName);
    if (!name) {
        // An empty name would move the snippets into a collection without a name.
        return;
    }
    // Without a target name the snippets end up in no collection; "Work" renamed to the title of
    // the all-snippets row, in whatever capitals, takes this path.
    const std::optional<QString> target
        = isAllCollectionsName(*name) ? std::nullopt : std::optional<QString>(*name);
    try {
        m_services.snippetsRepository.renameCollection(m_rows.at(row), target);
    } catch (const SnippetsRepositoryError &error) {
        switch (error.kind()) {
        case SnippetsRepositoryError::Kind::noPermissionToEditAll:
            showAlert(LocalizedStrings::common::error(),
                      LocalizedStrings::collaboration::error::noPermissionToUpdateAllSnippets());
            return;
        case SnippetsRepositoryError::Kind::unsupportedModelVersion:
            showAlert(LocalizedStrings::common::error(),
                      LocalizedStrings::collaboration::error::
                          notUpdatedAllSnippetsNewerVersionDetected());
            return;
        // Leaves the switch for the logging and general alert below, which the two cases above
        // skip by returning.
        case SnippetsRepositoryError::Kind::noPermissionToDeleteAll:
            break;
        }
        logEvent(AnalyticsEvent::errorPresented);
        showErrorAlert(LocalizedStrings::error::couldNotRenameCollection(),
                       std::current_exception());
    } catch (...) {
        logEvent(AnalyticsEvent::errorPresented);
        showErrorAlert(LocalizedStrings::error::couldNotRenameCollection(),
                       std::current_exception());
    }
}

void CollectionViewController::collaborate(int row)
{
    if (row <= 0 || row >= m_rows.size()) {
        return;
    }
    // A copy, so the name stays valid for the menu even if a reload replaces m_rows.
    const QString title = m_rows.at(row);
    std::vector<SnippetEntity> snippets;
    try {
        // The predicate accepts each snippet and the scope alone narrows the result to this
        // collection.
        snippets = m_services.snippetsRepository.filterSnippets(
            platform::Predicate::truePredicate(), CollectionScope::named(title), {});
    } catch (...) {
        // Without the collection's snippets no menu entry could act on them.
        showErrorAlert(LocalizedStrings::collaboration::error::couldNotCreateShare(),
                       std::current_exception());
        return;
    }
    // Without a menu the user is told that the cloud cannot be reached; with neither menu nor
    // alert service nothing is shown.
    if (m_screens.showCollaborationMenu) {
        m_screens.showCollaborationMenu(*this, title, std::move(snippets));
    } else if (m_services.alertService) {
        m_services.alertService->showCloudUnreachableAlert(this);
    }
}

void CollectionViewController::addDidTap()
{
    std::optional<QString> collection;
    // The new snippet starts in the marked collection in splitted mode. With row 0 marked, with no
    // mark, or in single mode, no collection is passed on.
    if (mode() == ViewMode::splitted && m_markedRow > 0 && m_markedRow < m_rows.size()) {
        collection = m_rows.at(m_markedRow);
    }
    if (m_screens.presentAddSnippet) {
        m_screens.presentAddSnippet(*this, collection);
    }
}

CollectionViewController::CloudButtonLook
CollectionViewController::cloudButtonLook(CloudStatus::Kind kind)
{
    switch (kind) {
    case CloudStatus::Kind::synced:
        return {QStringLiteral("checkmark.icloud"), QStringLiteral("systemGreen")};
    case CloudStatus::Kind::cloudError:
        return {QStringLiteral("exclamationmark.icloud"), QStringLiteral("systemRed")};
    case CloudStatus::Kind::cloudAvailable:
        return {QStringLiteral("icloud"), QString()};
    case CloudStatus::Kind::syncInProgress:
        return {QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90.icloud"), QString()};
    // Unknown falls through to the grey cloud below, which also gives the function a result for a
    // value outside the enumeration.
    case CloudStatus::Kind::unknown:
        break;
    }
    return {QStringLiteral("icloud"), QStringLiteral("systemGray")};
}

// An available account says nothing yet about syncing, so it maps to cloudAvailable and not to
// synced. Other results count as an error and keep the account status with them.
CloudStatus CollectionViewController::cloudStatusFor(CloudAccountStatus account)
{
    CloudStatus status;
    if (account == CloudAccountStatus::available) {
        status.kind = CloudStatus::Kind::cloudAvailable;
    } else {
        status.kind = CloudStatus::Kind::cloudError;
        status.accountStatus = account;
    }
    return status;
}

void CollectionViewController::refreshAccountStatus()
{
    CloudConnectivityServiceProtocol *service = m_services.cloudConnectivity;
    const std::shared_ptr<bool> alive = m_alive;
    // The lambda captures nothing because a coroutine copies its parameters into its own frame,
    // while captures would vanish with the temporary lambda at the first suspension. The service
    // pointer is not owned and has to outlive the request.
    [](CloudConnectivityServiceProtocol *service,
       std::shared_ptr<bool> alive) -> QCoro::Task<void> {
        const CloudAccountStatus account = co_await service->fetchAccountStatus();
        // The screen may have been destroyed while waiting; its destructor sets this shared flag
        // to false.
        if (*alive) {
            service->updateCloudStatus(cloudStatusFor(account));
        }
    }(service, alive);
}

// Text and icon have separate sources: the text is the debounced one handed in, while the kind is
// read from the service now. A missing text becomes the unknown status message.
void CollectionViewController::applyCloudStatus(const std::optional<QString> &text)
{
    if (m_cloudStatusButton) {
        m_cloudStatusButton->setTintName(QString());
        const CloudStatus::Kind kind = m_services.cloudConnectivity
            ? m_services.cloudConnectivity->cloudStatus().kind
            : CloudStatus::Kind::unknown;
        const CloudButtonLook look = cloudButtonLook(kind);
        m_cloudStatusButton->setImageName(look.symbol);
        m_cloudStatusButton->setTintName(look.tint);
    }
    m_cloudStatus = text ? *text : LocalizedStrings::common::cloudUnknownStatus();
    emit cloudStatusApplied();
}

void CollectionViewController::showCloudStatus()
{
    logEvent(AnalyticsEvent::cloudStatusTapped);
    QList<platform::Dialogs::Button> buttons;
    buttons.append({LocalizedStrings::common::ok()});
    // The message is passed by value, so a status arriving while the sheet is open changes
    // m_cloudStatus but not the text on display.
    [](QPointer<CollectionViewController> self, QString message,
       QList<platform::Dialogs::Button> buttons) -> QCoro::Task<void> {
        co_await platform::Dialogs::actionSheet(self, LocalizedStrings::common::iCloudStatus(),
                                                message, buttons);
    }(this, m_cloudStatus, buttons);
}

void CollectionViewController::showAlert(const QString &title, const QString &message)
{
    // The qualifier is needed: this member hides the namespace function of the same name, and an
    // unqualified call would look no further than the member.
    quillary::showAlert(*this, title, message);
}

// Without an alert service the error is dropped silently. Callers in this class take
// current_exception() inside their catch blocks, as it is empty outside them.
void CollectionViewController::showErrorAlert(const QString &message, std::exception_ptr error)
{
    if (m_services.alertService) {
        quillary::showErrorAlert(this, message, error, *m_services.alertService);
    }
}

} // namespace quillary
