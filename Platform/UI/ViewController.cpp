/*
 * Runs the life cycle of a screen and the presentation of one screen over another. Appearance is a
 * four-state machine whose begin step calls the "will" hooks and whose end step calls the "did"
 * hooks, each passed on to the children that show. Presenting and dismissing are redirected to the
 * root of the level, where the links between presenter and presented are kept. Both begin the
 * transitions, hand a closure to the container's animation, and end the transitions in that
 * closure. Controllers can be deleted in between, so the closures hold guarded pointers.
 */
#include "Platform/UI/ViewController.h"

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/PresentationContainer.h"
#include "Platform/UI/Window.h"

namespace platform {

ViewController::ViewController(QWidget *parent)
    : QWidget(parent)
{ }

ViewController::~ViewController()
{
    // A presenter that goes away takes the layer above it along.
    if (m_presented) {
        m_presented->m_presenting = nullptr;
        if (m_presented->m_container) {
            m_presented->m_container->deleteLater();
        }
    }
    if (m_presenting) {
        // Deleted while presented: its layer must not stay over the window, and what it covered
        // is on screen again.
        QPointer<ViewController> presenter = m_presenting;
        // Guarded pointers to this object are still set while this body runs, so the link is
        // cleared by hand; the presenter's slot is then free when its hooks run below.
        presenter->m_presented = nullptr;
        if (m_container) {
            m_container->hide();
            m_container->deleteLater();
        }
        // During a dismissal, finishDismissal has already begun the reappearance and its closure
        // ends it, so it must not be done here too.
        if (m_presentationStyle == PresentationStyle::FullScreen && !m_dismissing) {
            ViewController *uncovered = presenter->levelRoot();
            uncovered->beginAppearanceTransition(true, false);
            uncovered->endAppearanceTransition();
        }
    }
}

void ViewController::setTitle(const QString &title)
{
    if (title == m_title) {
        return;
    }
    m_title = title;
    emit titleChanged(title);
}

NavigationItem *ViewController::navigationItem()
{
    if (!m_navigationItem) {
        m_navigationItem = new NavigationItem(this);
    }
    return m_navigationItem;
}

void ViewController::setToolbarItems(const QList<BarButtonItem *> &items)
{
    for (BarButtonItem *item : items) {
        // Items without a parent are adopted; items that have one keep it.
        if (!item->parent()) {
            item->setParent(this);
        }
        // The unique connection keeps an item that is set again from signalling twice per change.
        connect(item, &BarButtonItem::changed, this, &ViewController::toolbarItemsChanged,
                Qt::UniqueConnection);
    }
    m_toolbarItems = items;
    emit toolbarItemsChanged();
}

void ViewController::setTabBarItem(const QString &title, const QString &imageName)
{
    m_tabTitle = title;
    m_tabImageName = imageName;
    // The tab bar prefers an image to a name, so an image left from an earlier call would hide the
    // new symbol.
    m_tabImage = QIcon();
}

void ViewController::setTabBarItem(const QString &title, const QIcon &image)
{
    m_tabTitle = title;
    m_tabImageName.clear();
    m_tabImage = image;
}

void ViewController::loadViewIfNeeded()
{
    if (m_viewLoaded) {
        return;
    }
    // Set before the hook, so a viewDidLoad that leads back here does not run a second time.
    m_viewLoaded = true;
    viewDidLoad();
}

NavigationController *ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller does not find itself, and the
    // nearest one wins.
    for (ViewController *parent = m_parentController; parent; parent = parent->m_parentController) {
        if (auto *navigation = qobject_cast<NavigationController *>(parent)) {
            return navigation;
        }
    }
    return nullptr;
}

Window *ViewController::sceneWindow() const
{
    // Null while the top-level widget is not a Window, for example before the controller is placed
    // in one; present then refuses.
    return qobject_cast<Window *>(window());
}

ViewController *ViewController::levelRoot() const
{
    auto *root = const_cast<ViewController *>(this);
    while (root->m_parentController) {
        root = root->m_parentController;
    }
    return root;
}

ViewController *ViewController::presentingViewController() const
{
    return levelRoot()->m_presenting;
}

ViewController *ViewController::presentedViewController() const
{
    return levelRoot()->m_presented;
}

void ViewController::setDismissAttemptHandler(std::function<void()> handler)
{
    m_dismissAttemptHandler = std::move(handler);
}

void ViewController::setInteractiveDismissHandler(std::function<void()> handler)
{
    m_interactiveDismissHandler = std::move(handler);
}

// A transition can be reversed before it ends. Begin appearing, begin disappearing, then end calls
// viewWillAppear, viewWillDisappear and viewDidDisappear, with no viewDidAppear.
void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        if (m_appearance == AppearanceState::Appeared
            || m_appearance == AppearanceState::Appearing) {
            return;
        }
        // Loading here guarantees that viewDidLoad precedes the first viewWillAppear.
        loadViewIfNeeded();
        m_appearance = AppearanceState::Appearing;
        m_transitionAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == AppearanceState::Disappeared
            || m_appearance == AppearanceState::Disappearing) {
            return;
        }
        m_appearance = AppearanceState::Disappearing;
        m_transitionAnimated = animated;
        viewWillDisappear(animated);
    }
    for (ViewController *child : childrenForAppearance()) {
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance == AppearanceState::Appearing) {
        m_appearance = AppearanceState::Appeared;
        viewDidAppear(m_transitionAnimated);
    } else if (m_appearance == AppearanceState::Disappearing) {
        m_appearance = AppearanceState::Disappeared;
        viewDidDisappear(m_transitionAnimated);
    } else {
        // An end without a begin stops here and does not reach the children.
        return;
    }
    for (ViewController *child : childrenForAppearance()) {
        child->endAppearanceTransition();
    }
}

bool ViewController::present(ViewController *controller, bool animated,
                             std::function<void()> completion)
{
    ViewController *root = levelRoot();
    if (root != this) {
        return root->present(controller, animated, std::move(completion));
    }
    Window *host = sceneWindow();
    // Nothing has been changed yet at this point, so a refusal leaves both controllers as they
    // were.
    if (!controller || controller == this || !host || m_presented || m_dismissing) {
        return false;
    }
    // Loading comes before the style is read, so a presentation style set in viewDidLoad still
    // counts. The presenting link is not yet set in that hook.
    controller->loadViewIfNeeded();
    m_presented = controller;
    controller->m_presenting = this;
    const PresentationStyle style = controller->m_presentationStyle;
    auto *container = new PresentationContainer(host, controller, style);
    controller->m_container = container;

    // Only a full-window presentation hides what is below it.
    QPointer<ViewController> covered;
    if (style == PresentationStyle::FullScreen) {
        covered = levelRoot();
    }
    if (covered) {
        covered->beginAppearanceTransition(false, animated);
    }
    controller->beginAppearanceTransition(true, animated);
    container->showAnimated(animated,
                            [covered, controller = QPointer<ViewController>(controller),
                             completion = std::move(completion)]() {
                                if (covered) {
                                    covered->endAppearanceTransition();
                                }
                                if (controller) {
                                    controller->endAppearanceTransition();
                                }
                                if (completion) {
                                    completion();
                                }
                            });
    return true;
}

void ViewController::dismiss(bool animated, std::function<void()> completion)
{
    ViewController *root = levelRoot();
    if (root != this) {
        root->dismiss(animated, std::move(completion));
        return;
    }
    // If A presents B and B presents nothing, dismiss on either removes B. If B presents C,
    // dismiss on B removes C and B stays.
    ViewController *presented = m_presented ? m_presented.data() : (m_presenting ? this : nullptr);
    // A second call during a running dismissal gets its completion at once and does not wait for
    // the animation.
    if (!presented || presented->m_dismissing) {
        if (completion) {
            completion();
        }
        return;
    }
    // Whatever the dismissed controller presents goes first, without animation.
    if (presented->m_presented) {
        presented->m_presented->dismiss(false);
    }
    presented->finishDismissal(animated, std::move(completion));
}

void ViewController::finishDismissal(bool animated, std::function<void()> completion)
{
    // Stays set for good: it blocks a second dismissal, a new presentation from this controller,
    // and the reappearance step in the destructor.
    m_dismissing = true;
    QPointer<ViewController> presenter = m_presenting;
    QPointer<ViewController> uncovered;
    if (m_presentationStyle == PresentationStyle::FullScreen && presenter) {
        uncovered = presenter->levelRoot();
    }
    beginAppearanceTransition(false, animated);
    if (uncovered) {
        uncovered->beginAppearanceTransition(true, animated);
    }
    QPointer<ViewController> self(this);
    QPointer<PresentationContainer> container = m_container;
    // The order matters to the hooks. viewDidDisappear can still see the presenter, and both links
    // are cleared before the uncovered side gets viewDidAppear, so that hook can present again. In
    // its viewWillAppear the slot is still taken.
    auto finish = [self, presenter, uncovered, container, completion = std::move(completion)]() {
        if (self) {
            self->endAppearanceTransition();
            self->m_presenting = nullptr;
        }
        if (presenter) {
            presenter->m_presented = nullptr;
        }
        if (uncovered) {
            uncovered->endAppearanceTransition();
        }
        if (container) {
            container->hide();
            // Deferred deletion waits for the event loop, so the completion below runs before the
            // layer is deleted.
            container->deleteLater();
        }
        if (completion) {
            completion();
        }
    };
    if (container) {
        container->hideAnimated(animated, std::move(finish));
    } else {
        finish();
    }
}

bool ViewController::attemptInteractiveDismiss()
{
    ViewController *root = levelRoot();
    if (root != this) {
        return root->attemptInteractiveDismiss();
    }
    if (!m_presenting || m_dismissing) {
        return false;
    }
    // The presented controller or any controller showing inside it can refuse.
    QList<ViewController *> refusing;
    // Walks breadth-first through the children that share the appearance, so in a tab bar
    // controller a modal flag on an unselected tab does not block the dismissal.
    QList<ViewController *> visible {this};
    while (!visible.isEmpty()) {
        ViewController *controller = visible.takeFirst();
        if (controller->m_modalInPresentation) {
            refusing.append(controller);
        }
        visible.append(controller->childrenForAppearance());
    }
    if (!refusing.isEmpty()) {
        // Each refusing controller is told, not just the first one found.
        for (ViewController *controller : refusing) {
            if (controller->m_dismissAttemptHandler) {
                controller->m_dismissAttemptHandler();
            }
        }
        return false;
    }
    // Copied into the closure because this controller may be gone when the dismissal completes.
    auto handler = m_interactiveDismissHandler;
    dismiss(true, [handler]() {
        if (handler) {
            handler();
        }
    });
    return true;
}

} // namespace platform
