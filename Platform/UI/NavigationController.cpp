/*
 * Keeps a stack of view controllers and draws the bar, search field, search results and toolbar
 * for the one on top. Each operation changes the stack first, because the top controller is looked
 * up in it afresh; watchTop() then moves the signal connections to the new top and rebuildBar()
 * redraws what surrounds it. Pushes and pops run through switchTo(), which puts the swap between
 * paired appearance calls. Popped controllers are deleted by the event loop, while
 * takeViewControllers() hands them over alive. One search field serves whichever controller is on
 * top, its text passed both ways between field and SearchController.
 */
#include "Platform/UI/NavigationController.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/BarButton.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/Icons.h"
#include "Platform/UI/Layouts.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/SearchController.h"
#include "Platform/UI/SearchFieldStyle.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform {

namespace {

constexpr int fixedSpaceWidth = 12;

// A title on a button is shown as written: the "&" of a name such as "R&D" is no mnemonic, which
// would drop it from the text and make Alt with the next letter press the button.
QString buttonText(const QString &title)
{
    QString text = title;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Watches the search field's focus and Escape key for the navigation controller.
class SearchFieldWatcher : public QObject
{
public:
    // The field owns the watcher as its parent. The search controller is asked for through a
    // callback on each event, because another controller may be on top by then.
    SearchFieldWatcher(QLineEdit *field, std::function<SearchController *()> current)
        : QObject(field)
        , m_current(std::move(current))
    {
        field->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *field = static_cast<QLineEdit *>(watched);
        SearchController *search = m_current();
        if (!search) {
            return false;
        }
        if (event->type() == QEvent::FocusIn) {
            // Focus alone makes the search active, but updateResults() still shows the screen
            // below until there is text.
            search->setActive(true);
        } else if (event->type() == QEvent::FocusOut && field->text().isEmpty()) {
            // Reached only with an empty field: leaving a field that holds text keeps the search
            // active, so its results stay while the user works in them.
            search->setActive(false);
        } else if (event->type() == QEvent::KeyPress
                   && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            // clear() already passes the empty text on through textChanged. The search is made
            // inactive before the focus goes, and the FocusOut that follows finds an empty field
            // and only repeats that state. Returning true keeps Escape from going on to the field
            // itself.
            field->clear();
            search->setText(QString());
            search->setActive(false);
            field->clearFocus();
            return true;
        }
        return false;
    }

private:
    std::function<SearchController *()> m_current;
};

} // namespace

NavigationController::NavigationController(ViewController *root, QWidget *parent)
    : ViewController(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("navigationBar"));
    m_bar->setMinimumHeight(44);
    auto *barLayout = new QGridLayout(m_bar);
    barLayout->setContentsMargins(6, 4, 6, 4);
    auto *left = new QWidget(m_bar);
    m_leftBox = new QHBoxLayout(left);
    m_leftBox->setContentsMargins(0, 0, 0, 0);
    m_leftBox->setSpacing(2);
    m_backButton = new QToolButton(left);
    m_backButton->setObjectName(QStringLiteral("navigationBackButton"));
    m_backButton->setAutoRaise(true);
    m_backButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_backButton->setCursor(Qt::PointingHandCursor);
    connect(m_backButton, &QToolButton::clicked, this, [this]() { popViewController(true); });
    m_leftBox->addWidget(m_backButton);
    // The stretch stays last in the left box and first in the right one, which pushes the buttons
    // to the outer edges. rebuildBar() relies on the back button being at index 0 here.
    m_leftBox->addStretch();
    auto *right = new QWidget(m_bar);
    m_rightBox = new QHBoxLayout(right);
    m_rightBox->setContentsMargins(0, 0, 0, 0);
    m_rightBox->setSpacing(2);
    m_rightBox->addStretch();
    m_titleLabel = new QLabel(m_bar);
    m_titleLabel->setObjectName(QStringLiteral("navigationTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_titleLabel->font();
    titleFont.setWeight(QFont::DemiBold);
    m_titleLabel->setFont(titleFont);
    barLayout->addWidget(left, 0, 0);
    barLayout->addWidget(m_titleLabel, 0, 1);
    barLayout->addWidget(right, 0, 2);
    // Equal stretch on both side columns keeps the title in the middle of the bar as long as
    // neither side needs more than its share.
    barLayout->setColumnStretch(0, 1);
    barLayout->setColumnStretch(2, 1);
    layout->addWidget(m_bar);

    m_searchBar = new QWidget(this);
    m_searchBar->setObjectName(QStringLiteral("searchBar"));
    auto *searchLayout = new QVBoxLayout(m_searchBar);
    searchLayout->setContentsMargins(10, 0, 10, 6);
    searchLayout->setSpacing(6);
    m_searchField = new QLineEdit(m_searchBar);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setClearButtonEnabled(true);
    styleAsSearchField(m_searchField);
    searchLayout->addWidget(m_searchField);
    m_scopeBar = new QWidget(m_searchBar);
    m_scopeBar->setObjectName(QStringLiteral("searchScopeBar"));
    // Five scopes must fit a 320-point column without cutting a title: tight gaps, a smaller text.
    auto *scopeLayout = new QHBoxLayout(m_scopeBar);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    scopeLayout->setSpacing(3);
    searchLayout->addWidget(m_scopeBar);
    layout->addWidget(m_searchBar);
    // Looks the search up at the time of the event, so the watcher needs no renewal when the stack
    // changes.
    new SearchFieldWatcher(m_searchField, [this]() -> SearchController * {
        ViewController *top = topViewController();
        return top ? top->navigationItem()->searchController() : nullptr;
    });
    // Runs for typing and for setText() from rebuildSearch() alike. Text makes the search active;
    // emptying the field does not end it, which is left to Escape or to losing the focus.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        ViewController *top = topViewController();
        if (SearchController *search = top ? top->navigationItem()->searchController() : nullptr) {
            search->setText(text);
            if (!text.isEmpty()) {
                search->setActive(true);
            }
        }
    });

    // Two pages lie in the body: the controller stack and the search results. Showing results
    // therefore leaves the stack and its current widget untouched.
    m_body = new QStackedWidget(this);
    m_content = new QStackedWidget(m_body);
    m_content->setObjectName(QStringLiteral("navigationStack"));
    m_resultsHost = new QWidget(m_body);
    m_resultsHost->setObjectName(QStringLiteral("searchResults"));
    new QVBoxLayout(m_resultsHost);
    m_resultsHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(m_content);
    m_body->addWidget(m_resultsHost);
    layout->addWidget(m_body, 1);

    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("navigationToolbar"));
    m_toolbar->setMinimumHeight(44);
    new QHBoxLayout(m_toolbar);
    m_toolbar->layout()->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_toolbar);

    // The colours are written into style sheets and icons as fixed values, so a new scheme shows
    // only after a rebuild.
    connect(&Appearance::shared(), &Appearance::schemeChanged, this, [this]() { rebuildBar(); });

    if (root) {
        pushViewController(root, false);
    } else {
        // Without a root no switchTo() runs, so the bar, search field and toolbar have to be put
        // into their empty state here.
        rebuildBar();
    }
}

NavigationController::~NavigationController()
{
    // The children die after this body; their signals must not reach a half-destroyed stack.
    for (const auto &controller : m_stack) {
        // The navigation item is a signal sender of its own, so cutting the controller's
        // connections alone would leave those that watchTop() made to the item.
        if (controller) {
            disconnect(controller, nullptr, this, nullptr);
            disconnect(controller->navigationItem(), nullptr, this, nullptr);
        }
    }
}

QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> result;
    for (const auto &controller : m_stack) {
        if (controller) {
            result.append(controller);
        }
    }
    return result;
}

ViewController *NavigationController::topViewController() const
{
    // Entries are guarded pointers that turn null when a controller dies, so the top is the last
    // one still alive. The result is null only when no live controller is left.
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if (*it) {
            return *it;
        }
    }
    return nullptr;
}

ViewController *NavigationController::rootViewController() const
{
    for (const auto &controller : m_stack) {
        if (controller) {
            return controller;
        }
    }
    return nullptr;
}

// Makes the controller a child of this one and a page of the content stack, then loads its view.
// The caller appends it to m_stack itself, and showing the page is left to switchTo().
void NavigationController::attach(ViewController *controller)
{
    controller->setParentViewController(this);
    m_content->addWidget(controller);
    controller->loadViewIfNeeded();
    connect(controller, &QObject::destroyed, this, [this]() {
        // The guarded pointer is already null when destroyed() arrives, so removing the null
        // entries removes just the dead controller, without needing its address.
        m_stack.removeAll(QPointer<ViewController>());
        watchTop();
        rebuildBar();
    });
}

// Ends a controller's stay for good. The connections go first, so that its later destruction does
// not run the destroyed() handler from attach(). Deletion waits for the event loop, because a pop
// may have been started from the controller's own code.
void NavigationController::release(ViewController *controller)
{
    disconnect(controller, nullptr, this, nullptr);
    m_content->removeWidget(controller);
    controller->setParentViewController(nullptr);
    controller->hide();
    controller->deleteLater();
}

// Expects m_stack to be in its new state already, since watchTop() and rebuildBar() read the top
// from it. Either controller may be null: there is no old one on the first push and no new one
// when the stack is emptied.
void NavigationController::switchTo(ViewController *from, ViewController *to, bool animated,
                                    bool removeFrom)
{
    // While this controller is off screen, its children get no appearance calls; only the page and
    // the bars change.
    const bool visible = appearanceState() == AppearanceState::Appeared
        || appearanceState() == AppearanceState::Appearing;
    if (visible && from) {
        from->beginAppearanceTransition(false, animated);
    }
    if (visible && to) {
        to->beginAppearanceTransition(true, animated);
    }
    if (to) {
        m_content->setCurrentWidget(to);
    }
    watchTop();
    rebuildBar();
    if (visible && from) {
        from->endAppearanceTransition();
    }
    if (visible && to) {
        to->endAppearanceTransition();
    }
    // Released only after its end call, so the leaving controller sees the whole transition before
    // its deletion is scheduled.
    if (removeFrom && from) {
        release(from);
    }
    emit stackChanged();
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    // A null controller or one already in the stack is ignored, so a controller has at most one
    // place in it through a push.
    if (!controller || m_stack.contains(QPointer<ViewController>(controller))) {
        return;
    }
    // Has to be read before the append, after which the new controller would be the top.
    ViewController *from = topViewController();
    m_stack.append(controller);
    attach(controller);
    switchTo(from, controller, animated, false);
}

// The root is never popped. With A, B, C the call drops C and shows the one at index 3 - 2 = 1, B.
// The returned controller is already scheduled for deletion, so the pointer must not be kept
// beyond the return to the event loop.
ViewController *NavigationController::popViewController(bool animated)
{
    const QList<ViewController *> stack = viewControllers();
    if (stack.size() < 2) {
        return nullptr;
    }
    ViewController *top = stack.last();
    m_stack.removeAll(QPointer<ViewController>(top));
    switchTo(top, stack.at(stack.size() - 2), animated, true);
    return top;
}

// With A, B, C, D the result is B, C, D. B and C are covered and released at once without
// appearance calls; D is the visible one and leaves through switchTo(). As with a single pop, the
// returned pointers last only until the event loop deletes them.
QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    const QList<ViewController *> stack = viewControllers();
    if (stack.size() < 2) {
        return {};
    }
    QList<ViewController *> popped = stack.mid(1);
    ViewController *top = stack.last();
    for (ViewController *controller : popped) {
        m_stack.removeAll(QPointer<ViewController>(controller));
        if (controller != top) {
            release(controller);
        }
    }
    switchTo(top, stack.first(), animated, true);
    return popped;
}

// Controllers in both the old and the new list keep their page and connections; only new ones are
// attached and only missing ones released. Going from A, B to A, C attaches C, switches from B to
// C and then releases B.
void NavigationController::setViewControllers(const QList<ViewController *> &controllers,
                                              bool animated)
{
    ViewController *from = topViewController();
    const QList<ViewController *> old = viewControllers();
    m_stack.clear();
    for (ViewController *controller : controllers) {
        m_stack.append(controller);
        if (!old.contains(controller)) {
            attach(controller);
        }
    }
    ViewController *to = topViewController();
    const bool fromLeaves = from && !controllers.contains(from);
    for (ViewController *controller : old) {
        // The old top is left out here, because switchTo() still has to send it the disappearing
        // calls before it is released.
        if (!controllers.contains(controller) && controller != from) {
            release(controller);
        }
    }
    // The same top needs no transition, but the controllers below may have changed, and with them
    // the back button and its title.
    if (from == to) {
        watchTop();
        rebuildBar();
        emit stackChanged();
        return;
    }
    switchTo(from, to, animated, fromLeaves);
}

// Removes the controllers from the index up to the top and gives them to the caller, who then owns
// them. With A, B, C and index 1, B and C are taken and A becomes the top; index 0 empties the
// stack. An index outside the stack changes nothing and returns an empty list.
QList<ViewController *> NavigationController::takeViewControllers(int fromIndex)
{
    QList<ViewController *> stack = viewControllers();
    if (fromIndex < 0 || fromIndex >= stack.size()) {
        return {};
    }
    const QList<ViewController *> taken = stack.mid(fromIndex);
    ViewController *newTop = fromIndex > 0 ? stack.at(fromIndex - 1) : nullptr;
    const bool visible = appearanceState() == AppearanceState::Appeared;
    if (visible) {
        // The taken part reaches up to the end of the stack, so its last controller is the old
        // top, the only one of them that was showing.
        taken.last()->beginAppearanceTransition(false, false);
        if (newTop) {
            newTop->beginAppearanceTransition(true, false);
        }
    }
    for (ViewController *controller : taken) {
        m_stack.removeAll(QPointer<ViewController>(controller));
        disconnect(controller, nullptr, this, nullptr);
        m_content->removeWidget(controller);
        controller->setParentViewController(nullptr);
        // removeWidget() leaves the page a child of the stacked widget, which would delete it
        // along with itself. Clearing the parent ends that ownership and also hides the widget.
        controller->setParent(nullptr);
    }
    if (newTop) {
        m_content->setCurrentWidget(newTop);
    }
    watchTop();
    rebuildBar();
    if (visible) {
        taken.last()->endAppearanceTransition();
        if (newTop) {
            newTop->endAppearanceTransition();
        }
    }
    emit stackChanged();
    return taken;
}

// The title for going back from the controller at the index: the one chosen by the controller
// below, else that one's item title, its own title or at last "Back". The root has nothing below
// and gets an empty text.
QString NavigationController::backTitleFor(int index) const
{
    const QList<ViewController *> stack = viewControllers();
    if (index <= 0 || index >= stack.size()) {
        return QString();
    }
    ViewController *below = stack.at(index - 1);
    // A chosen title may be empty, which differs from none being chosen: it is returned as it is,
    // and rebuildBar() then shows the arrow alone.
    if (const std::optional<QString> chosen = below->navigationItem()->backButtonTitle()) {
        return *chosen;
    }
    const QString title = below->navigationItem()->title().isEmpty()
        ? below->title()
        : below->navigationItem()->title();
    return title.isEmpty() ? QCoreApplication::translate("platform::NavigationController", "Back")
                           : title;
}

void NavigationController::setToolbarHidden(bool hidden)
{
    m_toolbarHidden = hidden;
    rebuildToolbar();
}

void NavigationController::setNavigationBarHidden(bool hidden)
{
    m_barHidden = hidden;
    rebuildBar();
}

QList<ViewController *> NavigationController::childrenForAppearance() const
{
    if (ViewController *top = topViewController()) {
        return {top};
    }
    return {};
}

// Has to follow each change of the stack. The old connections are dropped first, so that a
// controller now covered no longer redraws the bar and one that returns to the top is not
// connected twice.
void NavigationController::watchTop()
{
    for (const auto &connection : m_topConnections) {
        disconnect(connection);
    }
    m_topConnections.clear();
    ViewController *top = topViewController();
    if (!top) {
        return;
    }
    m_topConnections << connect(top, &ViewController::titleChanged, this,
                                [this]() { rebuildBar(); });
    m_topConnections << connect(top->navigationItem(), &NavigationItem::changed, this,
                                [this]() { rebuildBar(); });
    m_topConnections << connect(top, &ViewController::toolbarItemsChanged, this,
                                [this]() { rebuildToolbar(); });
}

void NavigationController::rebuildBar()
{
    // Hidden and deleted later: a bar button may be rebuilding the bar from its own click.
    for (QWidget *widget : m_barWidgets) {
        widget->hide();
        m_leftBox->removeWidget(widget);
        m_rightBox->removeWidget(widget);
        widget->deleteLater();
    }
    m_barWidgets.clear();
    ViewController *top = topViewController();
    const int depth = viewControllers().size();
    m_bar->setVisible(!m_barHidden);
    m_bar->setStyleSheet(QStringLiteral("#navigationBar { border-bottom: 1px solid %1; }")
                             .arg(Colors::css(Colors::named(Colors::Separator))));
    if (!top) {
        m_titleLabel->clear();
        m_backButton->hide();
        m_searchBar->hide();
        rebuildToolbar();
        return;
    }
    NavigationItem *item = top->navigationItem();
    m_titleLabel->setText(item->title().isEmpty() ? top->title() : item->title());
    const bool hasLeftItems = !item->leftItems().isEmpty();
    // Shown only with a controller below, when the item does not hide it and has no left items,
    // which take its place.
    m_backButton->setVisible(depth > 1 && !item->hidesBackButton() && !hasLeftItems);
    const QString backTitle = backTitleFor(depth - 1);
    m_backButton->setText(buttonText(backTitle));
    // Without a title the arrow stands alone, and still says what it does.
    m_backButton->setToolButtonStyle(backTitle.isEmpty() ? Qt::ToolButtonIconOnly
                                                         : Qt::ToolButtonTextBesideIcon);
    // Takes the plain title, not the button text with its doubled "&".
    m_backButton->setAccessibleName(
        backTitle.isEmpty() ? QCoreApplication::translate("platform::NavigationController", "Back")
                            : backTitle);
    m_backButton->setIcon(
        Icons::named(QStringLiteral("chevron.left"), Colors::named(Colors::Tint)));
    m_backButton->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; }")
                                    .arg(Colors::css(Colors::named(Colors::Tint))));
    // Index 0 holds the back button, even when it is hidden. Items A and B go to 1 and 2, which
    // keeps them in order and ahead of the stretch.
    int leftIndex = 1;
    for (BarButtonItem *barItem : item->leftItems()) {
        auto *button = new BarButton(barItem, m_bar);
        m_leftBox->insertWidget(leftIndex++, button);
        m_barWidgets.append(button);
    }
    for (BarButtonItem *barItem : item->rightItems()) {
        auto *button = new BarButton(barItem, m_bar);
        m_rightBox->addWidget(button);
        m_barWidgets.append(button);
    }
    rebuildSearch();
    rebuildToolbar();
}

// Fits the shared field and the scope buttons to the top controller's search. The connections to
// the previous search are cut first, so that it can no longer change the field.
void NavigationController::rebuildSearch()
{
    ViewController *top = topViewController();
    SearchController *search = top ? top->navigationItem()->searchController() : nullptr;
    m_searchBar->setVisible(search != nullptr);
    for (const auto &connection : m_searchConnections) {
        disconnect(connection);
    }
    m_searchConnections.clear();
    QLayout *scopeLayout = m_scopeBar->layout();
    Layouts::clear(scopeLayout);
    // Button groups are not layout items, so clearing the layout does not reach them. The delayed
    // deletion keeps a group alive if this rebuild started from its own click signal.
    for (QButtonGroup *group : m_scopeBar->findChildren<QButtonGroup *>()) {
        group->deleteLater();
    }
    if (!search) {
        m_body->setCurrentWidget(m_content);
        return;
    }
    m_searchField->setPlaceholderText(search->placeholder());
    // Setting equal text would still move the cursor to the end, which matters when a rebuild
    // comes in the middle of typing. The handler of textChanged already finds the new top, so the
    // previous search keeps its text.
    if (m_searchField->text() != search->text()) {
        m_searchField->setText(search->text());
    }
    const QStringList scopes = search->scopeTitles();
    m_scopeBar->setVisible(!scopes.isEmpty());
    auto *group = new QButtonGroup(m_scopeBar);
    group->setExclusive(true);
    for (int i = 0; i < scopes.size(); ++i) {
        auto *button = new QToolButton(m_scopeBar);
        button->setObjectName(QStringLiteral("searchScope%1").arg(i));
        button->setText(scopes.at(i));
        button->setCheckable(true);
        button->setChecked(i == search->selectedScope());
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont font = button->font();
        font.setPixelSize(12);
        button->setFont(font);
        // The button's id is the scope's index, which idClicked hands back below. That signal
        // comes from clicks and not from setChecked(), so marking the current scope here does not
        // report a choice.
        group->addButton(button, i);
        scopeLayout->addWidget(button);
    }
    // The search belongs to the navigation item and may die while the buttons still exist, hence
    // the guarded pointer in the handler.
    QPointer<SearchController> guard(search);
    connect(group, &QButtonGroup::idClicked, this, [guard](int id) {
        if (guard) {
            guard->setSelectedScope(id);
        }
    });
    m_searchConnections << connect(search, &SearchController::activeChanged, this,
                                   [this]() { updateResults(); });
    m_searchConnections << connect(search, &SearchController::configurationChanged, this,
                                   [this]() { rebuildSearch(); });
    m_searchConnections << connect(search, &SearchController::textChanged, this,
                                   [this](const QString &text) {
                                       // Ends the round trip: typed text goes to the search, comes
                                       // back through this signal, and is found equal.
                                       if (m_searchField->text() != text) {
                                           m_searchField->setText(text);
                                       }
                                       updateResults();
                                   });
    // The connections only report later changes, so the page for the present state has to be
    // chosen here.
    updateResults();
}

void NavigationController::updateResults()
{
    ViewController *top = topViewController();
    SearchController *search = top ? top->navigationItem()->searchController() : nullptr;
    ViewController *results = search ? search->resultsController() : nullptr;
    // As on a phone, an empty field shows the screen below; the results come with the text.
    if (!search || !results || !search->isActive() || search->text().isEmpty()) {
        m_body->setCurrentWidget(m_content);
        return;
    }
    // The results controller is adopted the first time it is needed; on later calls it already
    // lies in the host and is only shown.
    if (results->parentWidget() != m_resultsHost) {
        results->setParent(m_resultsHost);
        m_resultsHost->layout()->addWidget(results);
        results->setParentViewController(this);
        results->loadViewIfNeeded();
    }
    // Changing a widget's parent hides it, so it has to be shown explicitly after being adopted.
    results->show();
    m_body->setCurrentWidget(m_resultsHost);
}

void NavigationController::rebuildToolbar()
{
    QLayout *toolbarLayout = m_toolbar->layout();
    Layouts::clear(toolbarLayout);
    ViewController *top = topViewController();
    const QList<BarButtonItem *> items = top ? top->toolbarItems() : QList<BarButtonItem *>();
    // A top controller without toolbar items gets no toolbar, even when the toolbar is not set to
    // hidden.
    m_toolbar->setVisible(!m_toolbarHidden && !items.isEmpty());
    m_toolbar->setStyleSheet(QStringLiteral("#navigationToolbar { border-top: 1px solid %1; }")
                                 .arg(Colors::css(Colors::named(Colors::Separator))));
    // The constructor gave the toolbar a QHBoxLayout, which this cast depends on.
    auto *box = static_cast<QHBoxLayout *>(toolbarLayout);
    for (BarButtonItem *item : items) {
        // Spaces become layout spacing instead of buttons: with A, a flexible space and B, A sits
        // at the left edge and B at the right.
        if (item->systemItem() == BarButtonItem::SystemItem::FlexibleSpace) {
            box->addStretch();
            continue;
        }
        if (item->systemItem() == BarButtonItem::SystemItem::FixedSpace) {
            box->addSpacing(fixedSpaceWidth);
            continue;
        }
        box->addWidget(new BarButton(item, m_toolbar));
    }
}

} // namespace platform
