#pragma once

#include "Quillary/Screens/CollectionViewControllerDelegate.h"
#include "Quillary/Screens/SnippetsListHost.h"
#include "Quillary/Screens/ViewMode.h"

#include "Platform/UI/SplitViewController.h"
#include "Platform/UI/TabBarController.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace platform {
class NavigationController;
}

namespace quillary {

class CollectionsScreen;
class DispatchQueueProtocol;
class SettingsRepositoryProtocol;
class SnippetDetailsScreen;
class SnippetsRepositoryProtocol;
class SnippetsViewController;
struct SnippetEntity;

// The window's root: a snippets tab, where the collections column and a collection's snippets
// sit side by side (or collapse into one stack on a narrow window), and a settings tab. It moves
// the screens between the columns when the window changes width, shows this version's notes once
// and brings the right screen forward for a link.
class MainViewController : public platform::TabBarController,
                           public CollectionViewControllerDelegate,
                           public SnippetsListHost,
                           private platform::SplitViewController::Delegate
{
    Q_OBJECT
public:
    // How a new snippet starts: empty, or with the clipboard's text.
    enum class NewSnippetSource { empty, clipboard };

    struct Services
    {
        SnippetsRepositoryProtocol &snippetsRepository;
        // The standard settings: whether onboarding ended and this version's notes were shown.
        SettingsRepositoryProtocol &settingsRepository;
        // The main queue; the steps of a link that wait for the tab to settle run on it.
        DispatchQueueProtocol &mainQueue;
        // The screens of the columns and the settings tab; each call makes a new one.
        std::function<CollectionsScreen *()> makeCollections;
        std::function<SnippetsViewController *()> makeSnippetsList;
        std::function<SnippetDetailsScreen *()> makeDetails;
        std::function<platform::ViewController *()> makeSettings;
        // The review check of an appearance; none: nothing is asked.
        std::function<void()> requestReviewIfNeeded;
        // The editor, presented from the given screen: for a new snippet (the collection preset,
        // whether the add button was used) and for an existing one. None: not available yet,
        // which is logged.
        std::function<void(platform::ViewController &presenter, NewSnippetSource source,
                           const std::optional<QString> &collection, bool logAddTapped)>
            presentAddSnippet;
        std::function<void(platform::ViewController &presenter, const SnippetEntity &snippet)>
            editSnippet;
        // Downloads and opens a public snippet, telling the user of failures itself; none: the
        // link is logged as not available.
        std::function<void(const QString &id, const QString &code)> openSharedSnippet;
        // The version the notes are titled with; "1.0" when empty.
        QString appVersion;
    };

    // How long a link's reveal waits after the snippets tab was selected.
    static constexpr std::chrono::milliseconds revealDelay {500};

    explicit MainViewController(Services services, QWidget *parent = nullptr);
    ~MainViewController() override;

    // The main controller that loaded last, for the link router and other services; none before
    // the first one loaded or after it went away.
    static MainViewController *rootViewController();
    // The one rule every screen follows where a tablet and a phone differ: both columns showing
    // reads as a tablet, the collapsed form (and no main controller) as a phone.
    static ViewMode currentViewMode();

    CollectionsScreen *collectionsViewController() const;
    // The list of the secondary column (or of the collapsed stack); replaced when the columns
    // separate again.
    SnippetsViewController *snippetsViewController() const;
    platform::SplitViewController *masterDetailViewController() const { return m_split; }
    platform::ViewController *aboutsController() const { return m_abouts; }
    bool didAppear() const { return m_didAppear; }
    ViewMode mode() const;

    // Readies the snippets tab for a link: its stacks that present nothing go back to their
    // roots and the collections search ends. False when every stack presents something (the
    // link must wait for the user); then nothing changed.
    bool prepareForDeepLink();
    // Selects the snippets tab and reveals the snippet a moment later; an unknown id does nothing.
    void openSnippet(const QString &id);
    // Selects the snippets tab and the collection a moment later.
    void openCollection(const QString &name);
    // The editor, from the collections screen.
    void presentAddSnippet(NewSnippetSource source, const std::optional<QString> &collection,
                           bool logAddTapped);
    void editSnippet(const SnippetEntity &snippet);
    // Starts the download of a public snippet and returns at once.
    void openSharedSnippet(const QString &id, const QString &code);
    SnippetsRepositoryProtocol &snippetsRepository() const { return m_services.snippetsRepository; }

    // CollectionViewControllerDelegate
    void showCollection(const std::optional<QString> &collection) override;
    void showSnippetDetails(const SnippetEntity &snippet) override;

    // SnippetsListHost
    void showSnippetDetails(SnippetsViewController &list, const QString &snippetId) override;
    void presentAddSnippet(SnippetsViewController &list,
                           const std::optional<QString> &collection) override;

    // This version's notes: "New in Quillary " and the version, and what the version does.
    static QString releaseNotesTitle(const QString &appVersion);
    static QString releaseNotesMessage();
    // What an appearance does after onboarding and the notes were settled.
    enum class AppearanceStep { none, releaseNotes, reviewCheck };
    // Decides and records: unfinished onboarding settles the notes as shown without showing them.
    static AppearanceStep appearanceStep(SettingsRepositoryProtocol &settings);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void setupTabs();
    // A new list of the snippets column, answering to this controller.
    SnippetsViewController *makeSnippetsList();
    // Takes controllers off a stack: the column's list is kept for later, the rest go.
    void shelve(const QList<platform::ViewController *> &controllers);
    // Pops without animation, keeping the list alive if it was above the root.
    void popToRoot(platform::NavigationController &stack);
    void showReleaseNotes();
    void presentEditorUnavailable(const QString &what) const;
    platform::NavigationController *collectionsStack() const;
    platform::NavigationController *snippetsStack() const;

    // SplitViewController::Delegate
    bool collapseSecondary(platform::SplitViewController *split,
                           platform::ViewController *secondary,
                           platform::ViewController *primary) override;
    platform::ViewController *separateSecondary(platform::SplitViewController *split,
                                                platform::ViewController *primary) override;

    Services m_services;
    QPointer<platform::ViewController> m_abouts;
    QPointer<CollectionsScreen> m_collections;
    QPointer<SnippetsViewController> m_snippets;
    QPointer<platform::SplitViewController> m_split;
    bool m_didAppear = false;
    // Screens taken off the columns that no stack shows right now (a collapse before the first
    // appearance); the list stays for the next separation.
    QWidget *m_shelf = nullptr;
};

} // namespace quillary
