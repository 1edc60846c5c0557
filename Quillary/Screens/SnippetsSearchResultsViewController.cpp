/*
 * Shows the rows of a search whose results are handed in from outside, as a shared library of
 * snippets plus the positions in it that match. The row model holds what is shown, and the list
 * view, built when the view loads, paints it through the row delegate. m_shouldReload is the gate
 * between a running deletion and new results: while it is false they wait in m_pending, and they
 * are applied once it is true again.
 */
#include "Quillary/Screens/SnippetsSearchResultsViewController.h"

#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/AppNotificationNames.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/SnippetShareStateProtocol.h"
#include "Quillary/Screens/SnippetActions.h"
#include "Quillary/Screens/SnippetRowsModel.h"
#include "Quillary/Store/SnippetListMode.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "Platform/Notifications/NotificationCenter.h"

#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>

namespace quillary {

namespace {

constexpr std::chrono::milliseconds rowFade {200};

} // namespace

// The model and row delegate are made here rather than on loading, so results can be set and read
// before there is a list view. The body must use m_services, as the parameter has been moved from.
SnippetsSearchResultsViewController::SnippetsSearchResultsViewController(Services services,
                                                                         QWidget *parent)
    : platform::ViewController(parent)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("snippetsSearchResults"));
    m_model = new SnippetRowsModel(this);
    m_rowDelegate = makeLibraryRowDelegate(*m_model, m_services.settingsRepository,
                                           m_services.shareState, this);
}

SnippetsSearchResultsViewController::~SnippetsSearchResultsViewController()
{
    // Ends the callbacks while the members still exist. Their QPointer turns null in QObject's
    // destructor, which runs after this class's members are destroyed.
    m_cancellables.clear();
}

void SnippetsSearchResultsViewController::viewDidLoad()
{
    static const ColorAsset tableViewBackground(QStringLiteral("TableViewBackground"));
    const QColor background = tableViewBackground.color();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    setPalette(palette);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_listView = new platform::ListView(this);
    m_listView->setObjectName(QStringLiteral("searchResultsList"));
    layout->addWidget(m_listView);
    m_listView->setRowModel(m_model, m_rowDelegate);
    m_listView->view()->setUniformItemSizes(true);
    QPalette listPalette = m_listView->view()->palette();
    listPalette.setColor(QPalette::Base, background);
    m_listView->view()->setPalette(listPalette);
    // The value is the snippet's id, so its row is looked up at the moment of the click.
    connect(m_listView, &platform::ListView::rowActivated, this,
            [this](const QVariant &value) { selectRow(m_model->rowOf(value.toString())); });

    QPointer<SnippetsSearchResultsViewController> self(this);
    if (m_services.collaborationChanges) {
        m_cancellables.push_back(m_services.collaborationChanges->sink([self]() {
            // A deletion that is running decides the rows itself.
            if (self && self->m_shouldReload) {
                self->reloadData();
            }
        }));
    }
    platform::NotificationCenter &center = m_services.notificationCenter
        ? *m_services.notificationCenter
        : platform::NotificationCenter::defaultCenter();
    m_cancellables.push_back(center.addObserver(AppNotificationNames::reloadSnippets(),
                                                [self](const platform::Notification &) {
                                                    if (self) {
                                                        self->reloadData();
                                                    }
                                                }));
}

void SnippetsSearchResultsViewController::setResults(Library library, std::vector<int> positions)
{
    if (!m_shouldReload) {
        // emplace() replaces what waits: if results A and then B arrive during one deletion, B
        // alone is applied.
        m_pending.emplace(std::move(library), std::move(positions));
        return;
    }
    m_pending.reset();
    m_model->setRows(std::move(library), std::move(positions));
    emit reloaded();
}

void SnippetsSearchResultsViewController::setSnippets(std::vector<SnippetEntity> snippets)
{
    // Each snippet is its own position, so three snippets give 0, 1, 2 and all of them show.
    std::vector<int> positions(snippets.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        positions[i] = static_cast<int>(i);
    }
    setResults(std::make_shared<const std::vector<SnippetEntity>>(std::move(snippets)),
               std::move(positions));
}

void SnippetsSearchResultsViewController::applyPendingResults()
{
    if (m_pending) {
        // Taken out first, because setResults() resets m_pending itself. The gate must be up by
        // now, or the results would be parked again.
        auto [library, positions] = std::move(*m_pending);
        m_pending.reset();
        setResults(std::move(library), std::move(positions));
    }
}

std::vector<SnippetEntity> SnippetsSearchResultsViewController::snippets() const
{
    return m_model->snippets();
}

int SnippetsSearchResultsViewController::snippetCount() const
{
    return m_model->rowCount();
}

const SnippetEntity *SnippetsSearchResultsViewController::snippetAt(int row) const
{
    return m_model->snippetAt(row);
}

void SnippetsSearchResultsViewController::reloadData()
{
    // The same rows painted again: the second lines and share marks are read as they are now.
    m_model->setRows(m_model->library(), m_model->positions());
    emit reloaded();
}

void SnippetsSearchResultsViewController::selectRow(int row)
{
    if (m_listView) {
        m_listView->view()->clearSelection();
    }
    const SnippetEntity *snippet = m_model->snippetAt(row);
    if (snippet && m_delegate) {
        // A copy, because the delegate may set new results while it handles the choice, and the
        // pointer leads into the library those would replace.
        const SnippetEntity chosen = *snippet;
        m_delegate->didSelectSnippet(chosen);
    }
}

void SnippetsSearchResultsViewController::deleteSnippet(const SnippetEntity &snippet, int row)
{
    // Down before the store is called, so that results arriving during the call wait.
    m_shouldReload = false;
    try {
        m_services.snippetsRepository.deleteSnippets({snippet.id});
    } catch (...) {
        // The snippet is still in the store, so its row stays; later changes reload again.
        m_shouldReload = true;
        applyPendingResults();
        reportSnippetDeleteFailure(this, std::current_exception(), m_services.alertService,
                                   AppLogger::defaultLogger());
        return;
    }
    m_shouldReload = true;
    // The row given is the one the user acted on; the id decides if the rows moved meanwhile.
    const SnippetEntity *listed = m_model->snippetAt(row);
    // If the user acted on row 4 but the snippet has moved to row 2, the ids differ and rowOf()
    // gives 2. A negative result means it is no longer listed.
    const int removed = listed && listed->id == snippet.id ? row : m_model->rowOf(snippet.id);
    if (removed >= 0 && m_listView) {
        // Comes before the row leaves the model, while its index is still valid.
        fadeOutRow(m_listView->view(), m_model->index(removed, 0), rowFade);
    }
    // One way or the other, not both: removed counts in the old rows, and after new results are
    // set it could name a different snippet.
    if (m_pending) {
        // The search ran again on the deletion's changeset: its results no longer hold it.
        applyPendingResults();
    } else if (removed >= 0) {
        m_model->removeSnippetAt(removed);
    }
}

void SnippetsSearchResultsViewController::setRowActionsProvider(
    platform::ListView::ActionsProvider provider)
{
    // Creates the list view if the screen has not been loaded yet.
    loadViewIfNeeded();
    m_listView->setRowActionsProvider(std::move(provider));
}

} // namespace quillary
