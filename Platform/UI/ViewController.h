#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace platform {

class BarButtonItem;
class NavigationController;
class NavigationItem;
class PresentationContainer;
class Window;

// One screen. The widget is the controller's view; containers (navigation, tab, split) and
// presentation call the life-cycle hooks in the order screens expect:
// viewDidLoad once before the first appearance, then will/did appear and will/did disappear.
class ViewController : public QWidget
{
    Q_OBJECT
public:
    enum class PresentationStyle {
        // Covers the window with its own opaque layer; the presenter disappears.
        FullScreen,
        // A card over a dimmed window; the presenter stays visible and does not disappear.
        // The user can try to dismiss it with Escape or a click beside the card.
        Sheet,
        // A transparent layer over the window that the controller paints itself; fades in.
        OverFullScreen,
    };
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    NavigationItem *navigationItem();
    QList<BarButtonItem *> toolbarItems() const { return m_toolbarItems; }
    void setToolbarItems(const QList<BarButtonItem *> &items);
    QString tabTitle() const { return m_tabTitle.isEmpty() ? m_title : m_tabTitle; }
    QString tabImageName() const { return m_tabImageName; }
    void setTabBarItem(const QString &title, const QString &imageName);
    // A tab image of the app's own artwork instead of a named symbol.
    void setTabBarItem(const QString &title, const QIcon &image);
    QIcon tabImage() const { return m_tabImage; }

    bool isViewLoaded() const { return m_viewLoaded; }
    void loadViewIfNeeded();
    AppearanceState appearanceState() const { return m_appearance; }

    ViewController *parentViewController() const { return m_parentController; }
    NavigationController *navigationController() const;
    // A child of a container presents through the container at the top of its level, as the
    // level shares one presentation slot.
    ViewController *presentingViewController() const;
    ViewController *presentedViewController() const;
    // The window whose hierarchy holds this controller, through containers and presentations.
    Window *sceneWindow() const;

    PresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(PresentationStyle style) { m_presentationStyle = style; }
    // A presented controller that is modal in presentation refuses the user's attempts to dismiss
    // it; the attempt handler is told of each refused attempt.
    bool isModalInPresentation() const { return m_modalInPresentation; }
    void setModalInPresentation(bool modal) { m_modalInPresentation = modal; }
    void setDismissAttemptHandler(std::function<void()> handler);
    // A sheet's height as a share of the window's (a half-height sheet is 0.5); none gives the
    // sheet its usual height.
    std::optional<qreal> sheetHeightFraction() const { return m_sheetHeightFraction; }
    void setSheetHeightFraction(std::optional<qreal> fraction) { m_sheetHeightFraction = fraction; }
    // Called after the user (not code) dismissed this presented controller.
    void setInteractiveDismissHandler(std::function<void()> handler);

    // Presents a controller above this one. Refused (false, nothing shown, completion not called)
    // when the controller is null, this controller is not in a window, or it already presents one.
    // The presentation owns the presented controller and deletes it after its dismissal.
    bool present(ViewController *controller, bool animated = true,
                 std::function<void()> completion = {});
    // On a presenter, dismisses what it presents; on a presented controller, dismisses itself.
    // Controllers presented above are removed first. The completion always runs, at once when
    // there is nothing to dismiss.
    void dismiss(bool animated = true, std::function<void()> completion = {});
    // What Escape or a click beside a sheet does: dismisses unless modal in presentation.
    bool attemptInteractiveDismiss();

    // For containers: start and finish an appearance change of a child (forwarded to the
    // children that are visible in it). Calls that would not change the state are ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    void setParentViewController(ViewController *parent) { m_parentController = parent; }

    // The controller that stands for this presentation level: the top container above it.
    ViewController *levelRoot() const;

signals:
    void titleChanged(const QString &title);
    void toolbarItemsChanged();

protected:
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }
    // The children that appear and disappear with this controller.
    virtual QList<ViewController *> childrenForAppearance() const { return {}; }

private:
    friend class PresentationContainer;

    void finishDismissal(bool animated, std::function<void()> completion);

    QString m_title;
    NavigationItem *m_navigationItem = nullptr;
    QList<BarButtonItem *> m_toolbarItems;
    QString m_tabTitle;
    QString m_tabImageName;
    QIcon m_tabImage;
    bool m_viewLoaded = false;
    AppearanceState m_appearance = AppearanceState::Disappeared;
    bool m_transitionAnimated = false;
    QPointer<ViewController> m_parentController;
    QPointer<ViewController> m_presenting;
    QPointer<ViewController> m_presented;
    QPointer<PresentationContainer> m_container;
    PresentationStyle m_presentationStyle = PresentationStyle::FullScreen;
    bool m_modalInPresentation = false;
    std::optional<qreal> m_sheetHeightFraction;
    bool m_dismissing = false;
    std::function<void()> m_dismissAttemptHandler;
    std::function<void()> m_interactiveDismissHandler;
};

} // namespace platform
