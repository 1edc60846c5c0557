/*
 * Holds the two tabs, a split view of collections and snippets and the settings stack, and carries
 * out the navigation that links and the screens ask for. The constructor makes the parts on a
 * hidden shelf widget; viewDidLoad registers this controller as the root, wires the parts into
 * tabs and queues the routing of waiting links. When the split view collapses or expands,
 * collapseSecondary and separateSecondary move the existing controllers between the stacks rather
 * than remake them, and m_snippets follows the list that serves as the second column's root.
 */
#include "Quillary/Screens/MainViewController.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/AssetCatalog.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Foundation/DispatchQueueProtocol.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Screens/CollectionsScreen.h"
#include "Quillary/Screens/DeepLinkRouter.h"
#include "Quillary/Screens/SnippetDetailsScreen.h"
#include "Quillary/Screens/SnippetsViewController.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"
#include "Quillary/Store/SnippetEntity.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "Platform/UI/AlertController.h"
#include "Platform/UI/Appearance.h"
#include "Platform/UI/NavigationController.h"

#include <algorithm>

namespace quillary {

namespace {

// Being a QPointer it turns null when the controller is destroyed, so rootViewController then
// answers none and links wait again. A controller loaded later replaces the earlier one.
QPointer<MainViewController> &loadedRoot()
{
    static QPointer<MainViewController> root;
    return root;
}

const ColorAsset &tableViewBackground()
{
    static const ColorAsset color(QStringLiteral("TableViewBackground"));
    return color;
}

} // namespace

MainViewController::MainViewController(Services services, QWidget *parent)
    : platform::TabBarController(parent)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("mainViewController"));
    // The shelf is a child of this controller, so whatever is parked on it is hidden but still
    // owned. The collections screen and the split view stay there until setupTabs places them.
    m_shelf = new QWidget(this);
    m_shelf->setObjectName(QStringLiteral("mainShelf"));
    m_shelf->hide();
    m_collections = m_services.makeCollections();
    m_collections->setParent(m_shelf);
    m_split = new platform::SplitViewController(m_shelf);
    m_split->setObjectName(QStringLiteral("masterDetailViewController"));
}

MainViewController::~MainViewController() = default;

MainViewController *MainViewController::rootViewController()
{
    return loadedRoot();
}

CollectionsScreen *MainViewController::collectionsViewController() const
{
    return m_collections;
}

SnippetsViewController *MainViewController::snippetsViewController() const
{
    return m_snippets;
}

ViewMode MainViewController::currentViewMode()
{
    MainViewController *root = rootViewController();
    return root ? root->mode() : ViewMode::single;
}

ViewMode MainViewController::mode() const
{
    // Single also when there is no split view, so callers need no check of their own.
    return m_split && !m_split->isCollapsed() ? ViewMode::splitted : ViewMode::single;
}

void MainViewController::viewDidLoad()
{
    platform::TabBarController::viewDidLoad();
    // Set before setupTabs, so that code run while the tabs are built already finds the root.
    loadedRoot() = this;
    setupTabs();
    // Links that came before this controller existed wait for the window to show it.
    m_services.mainQueue.async([self = QPointer<MainViewController>(this)] {
        // By the time the task runs this controller may be gone or replaced by another; the links
        // are then left for the one that is loaded.
        if (self && loadedRoot() == self) {
            routePendingDeepLinks();
        }
    });
}

// The new list has no parent yet: the caller must put it into a stack. The add button belongs to
// the single form; collapsedChanged and separateSecondary keep that true later.
SnippetsViewController *MainViewController::makeSnippetsList()
{
    SnippetsViewController *list = m_services.makeSnippetsList();
    list->setHost(this);
    list->setShowsAddButton(mode() == ViewMode::single);
    return list;
}

void MainViewController::setupTabs()
{
    auto *settingsPage = m_services.makeSettings();
    settingsPage->setTitle(LocalizedStrings::common::settings());
    auto *settingsStack = new platform::NavigationController(settingsPage);
    settingsStack->setObjectName(QStringLiteral("settingsNavigationController"));
    m_abouts = settingsPage;

    // The delegate and the mode function are in place before the screen enters a stack, so its
    // first decision there already has both.
    m_collections->setDelegate(this);
    m_collections->setGetMode([self = QPointer<MainViewController>(this)] {
        return self ? self->mode() : ViewMode::single;
    });

    m_split->setAutoFillBackground(true);
    // A palette stores a plain colour, not the asset, so the colour is resolved again on each
    // scheme change. The connection has the split view as its context and ends with it.
    const auto paintBackground = [split = m_split] {
        QPalette palette = split->palette();
        palette.setColor(QPalette::Window, tableViewBackground().color());
        split->setPalette(palette);
    };
    paintBackground();
    connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, m_split,
            paintBackground);
    m_split->setDelegate(this);
    auto *collectionsStack = new platform::NavigationController(m_collections);
    collectionsStack->setObjectName(QStringLiteral("collectionsNavigationController"));
    m_split->setPrimary(collectionsStack);
    m_snippets = makeSnippetsList();
    auto *listStack = new platform::NavigationController(m_snippets);
    listStack->setObjectName(QStringLiteral("snippetsNavigationController"));
    m_split->setSecondary(listStack);
    m_split->setTitle(mode() == ViewMode::splitted ? LocalizedStrings::common::quillary()
                                                   : LocalizedStrings::collections::title());
    connect(m_split, &platform::SplitViewController::collapsedChanged, this,
            [this](bool collapsed) {
                // Looks at m_snippets at the time of the signal, as separateSecondary may have put
                // another list there.
                if (m_snippets) {
                    m_snippets->setShowsAddButton(collapsed);
                }
            });

    m_split->setTabBarItem(LocalizedStrings::common::snippets(),
                           loadImageAsset(QStringLiteral("snippetsTabBar")));
    settingsStack->setTabBarItem(LocalizedStrings::common::settings(), QStringLiteral("gear"));
    // The split view must stay first: openSnippet, openCollection and collapseSecondary take index
    // 0 to be the snippets tab.
    setViewControllers({m_split, settingsStack});
}

void MainViewController::viewDidAppear(bool animated)
{
    platform::TabBarController::viewDidAppear(animated);
    // From here on a collapse carries the second column's screens over to the first, where before
    // it put them on the shelf.
    m_didAppear = true;
    switch (appearanceStep(m_services.settingsRepository)) {
    case AppearanceStep::none:
        break;
    case AppearanceStep::releaseNotes:
        showReleaseNotes();
        break;
    case AppearanceStep::reviewCheck:
        if (m_services.requestReviewIfNeeded) {
            m_services.requestReviewIfNeeded();
        }
        break;
    }
}

// Decides what an appearance shows and records it in the settings. While onboarding is unfinished
// the notes are marked as displayed, so a new user goes on to review checks without seeing them.
// With onboarding finished and the mark unset, the first call answers releaseNotes and the next
// one reviewCheck.
MainViewController::AppearanceStep
MainViewController::appearanceStep(SettingsRepositoryProtocol &settings)
{
    if (!settings.onboardingFinished()) {
        settings.setWhatsNewDisplayed(true);
        return AppearanceStep::none;
    }
    if (settings.whatsNewDisplayed()) {
        return AppearanceStep::reviewCheck;
    }
    settings.setWhatsNewDisplayed(true);
    return AppearanceStep::releaseNotes;
}

QString MainViewController::releaseNotesTitle(const QString &appVersion)
{
    // "2.3" gives "New in Quillary 2.3"; an empty version counts as 1.0.
    return QStringLiteral("New in Quillary ")
        + (appVersion.isEmpty() ? QStringLiteral("1.0") : appVersion);
}

QString MainViewController::releaseNotesMessage()
{
    static const QStringList items {
        QStringLiteral("Keep your snippets in collections, tag them and find them as you type."),
        QStringLiteral("Templates fill themselves in: dates, the clipboard, numbers that count "
                       "up, and questions you answer before the text is copied."),
        QStringLiteral("Rich text, Markdown and code in 64 formats, with previews and syntax "
                       "colours."),
        QStringLiteral("quillary:// links open a snippet, a collection or the editor from a "
                       "browser, a terminal or another app."),
        QStringLiteral("“quillary shortcuts” finds, creates and expands snippets from the "
                       "command line, without opening the window."),
    };
    QString message = QStringLiteral("\nHere's what Quillary does for you:");
    for (const QString &item : items) {
        message += QStringLiteral("\n\n👉 ") + item;
    }
    return message;
}

void MainViewController::showReleaseNotes()
{
    auto *alert = new platform::AlertController(releaseNotesTitle(m_services.appVersion),
                                                releaseNotesMessage());
    alert->setObjectName(QStringLiteral("releaseNotesAlert"));
    alert->addAction(QStringLiteral("Let's go!"), platform::AlertController::ActionStyle::Default);
    // A refused alert was taken over by nobody, so it is deleted here.
    if (!present(alert, true)) {
        delete alert;
    }
}

// Null when the split view is gone or its column holds something other than a navigation stack;
// callers test for it.
platform::NavigationController *MainViewController::collectionsStack() const
{
    return m_split ? qobject_cast<platform::NavigationController *>(m_split->primary()) : nullptr;
}

platform::NavigationController *MainViewController::snippetsStack() const
{
    return m_split ? qobject_cast<platform::NavigationController *>(m_split->secondary()) : nullptr;
}

// Puts away controllers already taken off their stack. The list in m_snippets survives on the
// shelf for separateSecondary to use again; the others are deleted, but only from the event loop,
// since the call may come from code of one of them that is still running.
void MainViewController::shelve(const QList<platform::ViewController *> &controllers)
{
    for (platform::ViewController *controller : controllers) {
        if (controller == m_snippets) {
            controller->hide();
            controller->setParent(m_shelf);
        } else {
            controller->hide();
            controller->setParent(m_shelf);
            controller->deleteLater();
        }
    }
}

void MainViewController::popToRoot(platform::NavigationController &stack)
{
    // Index 0 is the root and stays: of collections, list and details, the last two are taken.
    shelve(stack.takeViewControllers(1));
}

// Clears the way for a link and answers whether at least one stack was free. In the split form one
// idle column is enough: if the collections stack presents something and the snippets stack does
// not, only the latter is popped and the answer is true.
bool MainViewController::prepareForDeepLink()
{
    QList<platform::NavigationController *> stacks;
    if (auto *primary = collectionsStack()) {
        stacks.append(primary);
    }
    if (mode() == ViewMode::splitted) {
        if (auto *secondary = snippetsStack()) {
            stacks.append(secondary);
        }
    }
    // A stack that presents something keeps its screens, so what the user has open there is not
    // pulled away.
    stacks.removeIf([](platform::NavigationController *stack) {
        return stack->presentedViewController() != nullptr;
    });
    for (platform::NavigationController *stack : stacks) {
        popToRoot(*stack);
    }
    if (stacks.isEmpty()) {
        return false;
    }
    if (m_collections) {
        m_collections->endSearch();
    }
    return true;
}

void MainViewController::openSnippet(const QString &id)
{
    std::optional<SnippetEntity> found;
    for (const SnippetEntity &snippet : m_services.snippetsRepository.allSnippets()) {
        if (snippet.id == id) {
            found = snippet;
            break;
        }
    }
    // An unknown id ends here, before the tab is switched.
    if (!found) {
        return;
    }
    setSelectedIndex(0);
    // The task holds a copy of the snippet and a guarded pointer, because both the store and this
    // controller may change during the delay.
    m_services.mainQueue.asyncAfter(revealDelay,
                                    [self = QPointer<MainViewController>(this), snippet = *found] {
                                        if (!self || !self->m_collections) {
                                            return;
                                        }
                                        // The collection comes first: in the split form selecting
                                        // it leads to showCollection, which pops the snippets
                                        // stack and would remove details pushed before it.
                                        self->m_collections->selectCollection(snippet.collection);
                                        // Checked again because selecting runs code of other
                                        // screens, which may have ended this controller or the
                                        // collections.
                                        if (self && self->m_collections) {
                                            self->m_collections->showSnippetDetails(snippet);
                                        }
                                    });
}

void MainViewController::openCollection(const QString &name)
{
    // The name is not looked up here; matching it is left to selectCollection once the delay is
    // over.
    setSelectedIndex(0);
    m_services.mainQueue.asyncAfter(revealDelay, [self = QPointer<MainViewController>(this), name] {
        if (self && self->m_collections) {
            self->m_collections->selectCollection(name);
        }
    });
}

void MainViewController::presentEditorUnavailable(const QString &what) const
{
    AppLogger::defaultLogger().info(QStringLiteral("The editor is not available yet: ") + what);
}

void MainViewController::presentAddSnippet(NewSnippetSource source,
                                           const std::optional<QString> &collection,
                                           bool logAddTapped)
{
    // The editor opens over the collections screen, so without that screen, as without an editor
    // service, the request is just logged.
    if (!m_services.presentAddSnippet || !m_collections) {
        presentEditorUnavailable(source == NewSnippetSource::clipboard
                                     ? QStringLiteral("new snippet from the clipboard")
                                     : QStringLiteral("new snippet"));
        return;
    }
    m_services.presentAddSnippet(*m_collections, source, collection, logAddTapped);
}

void MainViewController::editSnippet(const SnippetEntity &snippet)
{
    if (!m_services.editSnippet) {
        presentEditorUnavailable(QStringLiteral("edit snippet ") + AppLogger::quoted(snippet.name));
        return;
    }
    m_services.editSnippet(*this, snippet);
}

void MainViewController::openSharedSnippet(const QString &id, const QString &code)
{
    if (!m_services.openSharedSnippet) {
        // Neither the id nor the code is logged, as the code is the key to the snippet.
        AppLogger::defaultLogger().info(QStringLiteral("Public snippets cannot be opened yet"));
        return;
    }
    m_services.openSharedSnippet(id, code);
}

void MainViewController::showCollection(const std::optional<QString> &collection)
{
    // Open details are popped first; otherwise the list would change its collection underneath
    // them.
    if (auto *stack = snippetsStack()) {
        popToRoot(*stack);
    }
    if (m_snippets) {
        m_snippets->setCollection(collection);
    }
}

void MainViewController::showSnippetDetails(const SnippetEntity &snippet)
{
    auto *stack = snippetsStack();
    if (!stack || !m_services.makeDetails) {
        return;
    }
    // Read before the pop, which leaves one controller in either case. Details opened over the
    // bare list slide in; details that replace others appear at once, so a switch between snippets
    // does not look like going deeper.
    const bool onlyRoot = stack->viewControllers().size() == 1;
    popToRoot(*stack);
    SnippetDetailsScreen *details = m_services.makeDetails();
    details->configure(snippet);
    stack->pushViewController(details, onlyRoot);
}

// The list's own request, by id: the snippet is read afresh from the repository, and one deleted
// meanwhile opens nothing. Unlike the delegate's overload, this one pops nothing before it pushes.
void MainViewController::showSnippetDetails(SnippetsViewController &list, const QString &snippetId)
{
    const auto snippet = m_services.snippetsRepository.snippet(snippetId);
    if (!snippet) {
        return;
    }
    // Either form: the details go onto the list's own stack (inside the column when it has one).
    auto *stack = list.navigationController();
    if (!stack || !m_services.makeDetails) {
        return;
    }
    SnippetDetailsScreen *details = m_services.makeDetails();
    details->configure(*snippet);
    stack->pushViewController(details, true);
}

void MainViewController::presentAddSnippet(SnippetsViewController &list,
                                           const std::optional<QString> &collection)
{
    if (!m_services.presentAddSnippet) {
        presentEditorUnavailable(QStringLiteral("new snippet"));
        return;
    }
    // The editor opens over the list that asked, and the last argument reports that the add button
    // was tapped; links pass false there.
    m_services.presentAddSnippet(list, NewSnippetSource::empty, collection, true);
}

// Folds the second column into the first. Collections in one stack and list and details in the
// other become collections, list, details in one, in that order, so going back leads through the
// list.
bool MainViewController::collapseSecondary(platform::SplitViewController *,
                                           platform::ViewController *secondary,
                                           platform::ViewController *primary)
{
    QList<platform::ViewController *> taken;
    if (auto *secondaryStack = qobject_cast<platform::NavigationController *>(secondary)) {
        // From index 0, root included: the list itself has to move too.
        taken = secondaryStack->takeViewControllers(0);
    }
    if (!m_didAppear) {
        // The first layout of a narrow window shows the collections alone.
        shelve(taken);
        return true;
    }
    if (auto *primaryStack = qobject_cast<platform::NavigationController *>(primary)) {
        for (platform::ViewController *controller : taken) {
            primaryStack->pushViewController(controller, false);
        }
    } else {
        shelve(taken);
    }
    // Matches the narrow form, where a pushed snippets screen hides the tab bar. With the settings
    // tab selected the bar must stay, and with nothing moved there is no reason to hide it.
    if (!taken.isEmpty() && selectedIndex() == 0) {
        setTabBarHidden(true);
    }
    for (platform::ViewController *controller : taken) {
        if (auto *details = qobject_cast<SnippetDetailsScreen *>(controller)) {
            // The details were moved rather than opened anew, so they are told explicitly; the
            // first details screen found is the only one told.
            details->willAppearAgain();
            break;
        }
    }
    return true;
}

// Rebuilds the second column from what lies above the collections root. Collections and details
// alone give a column of m_snippets and details; collections, a list and details give that list
// and the details.
platform::ViewController *MainViewController::separateSecondary(platform::SplitViewController *,
                                                                platform::ViewController *primary)
{
    QList<platform::ViewController *> moved;
    if (auto *primaryStack = qobject_cast<platform::NavigationController *>(primary)) {
        moved = primaryStack->takeViewControllers(1);
    }
    const auto isList = [](platform::ViewController *controller) {
        return qobject_cast<SnippetsViewController *>(controller) != nullptr;
    };
    // The column needs a list at its root. The one on the shelf is used again, and a new one is
    // made only if it is gone.
    if (std::none_of(moved.begin(), moved.end(), isList)) {
        if (!m_snippets) {
            m_snippets = makeSnippetsList();
        }
        moved.prepend(m_snippets);
    }
    auto *stack = new platform::NavigationController;
    stack->setObjectName(QStringLiteral("snippetsNavigationController"));
    stack->setViewControllers(moved);
    // The step above made sure that moved holds a list, so the search cannot come back
    // empty-handed.
    auto *list
        = qobject_cast<SnippetsViewController *>(*std::find_if(moved.begin(), moved.end(), isList));
    // Deleted only while it sits on the shelf; a list with another parent is still in use
    // elsewhere.
    if (m_snippets && m_snippets != list && m_snippets->parentWidget() == m_shelf) {
        // A collection's own list, pushed in the narrow form, takes the column's place.
        m_snippets->deleteLater();
    }
    // From now on shelve spares this list. It may have been made outside makeSnippetsList, so its
    // host and add button are set here.
    m_snippets = list;
    m_snippets->setHost(this);
    m_snippets->setShowsAddButton(false);
    if (m_collections) {
        m_collections->markSelectedCollection();
    }
    // Both columns show: nothing hides the tab bar any longer.
    setTabBarHidden(false);
    return stack;
}

} // namespace quillary
