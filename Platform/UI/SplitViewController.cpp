/*
 * Lays out a primary and a secondary controller side by side and folds them into one column when
 * the width falls below m_collapseWidth. Resizing, setting a controller and changing the threshold
 * all lead to updateCollapse, which calls collapse or expand only when the state has to change.
 * collapse moves the secondary's pages onto the primary's navigation stack, and expand uses the
 * depth noted in m_primaryDepth to take them off again. A delegate may take over either direction.
 */
#include "Platform/UI/SplitViewController.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/NavigationController.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace platform {

namespace {

void placeIn(QWidget *column, ViewController *controller)
{
    // Reparenting hides a widget, hence the explicit show at the end.
    controller->setParent(column);
    column->layout()->addWidget(controller);
    controller->show();
}

} // namespace

SplitViewController::SplitViewController(QWidget *parent)
    : ViewController(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_primaryColumn = new QWidget(this);
    m_primaryColumn->setObjectName(QStringLiteral("splitPrimaryColumn"));
    new QVBoxLayout(m_primaryColumn);
    m_primaryColumn->layout()->setContentsMargins(0, 0, 0, 0);
    m_separator = new QFrame(this);
    m_separator->setObjectName(QStringLiteral("splitSeparator"));
    m_separator->setFixedWidth(1);
    // The line between the columns is the kit's separator colour in either appearance.
    const auto paintSeparator = [this] {
        m_separator->setStyleSheet(
            QStringLiteral("#splitSeparator { background: %1; border: none; }")
                .arg(Colors::css(Colors::named(Colors::Separator))));
    };
    paintSeparator();
    // Tied to this object's life, as the lambda uses its members.
    connect(&Appearance::shared(), &Appearance::schemeChanged, this, paintSeparator);
    m_secondaryColumn = new QWidget(this);
    m_secondaryColumn->setObjectName(QStringLiteral("splitSecondaryColumn"));
    new QVBoxLayout(m_secondaryColumn);
    m_secondaryColumn->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_primaryColumn);
    layout->addWidget(m_separator);
    layout->addWidget(m_secondaryColumn, 1);
    setPrimaryColumnWidth(320);
}

// The controller must not be null. The previous one is deleted once control returns to the event
// loop, so callers must not keep using it.
void SplitViewController::setPrimary(ViewController *primary)
{
    if (m_primary) {
        m_primary->deleteLater();
    }
    m_primary = primary;
    primary->setParentViewController(this);
    placeIn(m_primaryColumn, primary);
    primary->loadViewIfNeeded();
    updateCollapse();
}

void SplitViewController::setSecondary(ViewController *secondary)
{
    if (m_secondary) {
        // Deletion is deferred, so the old controller is hidden and taken out of the layout now,
        // or it would share the column with the new one until then.
        m_secondary->hide();
        m_secondaryColumn->layout()->removeWidget(m_secondary);
        m_secondary->deleteLater();
    }
    m_secondary = secondary;
    secondary->setParentViewController(this);
    placeIn(m_secondaryColumn, secondary);
    secondary->loadViewIfNeeded();
    // While collapsed, a new secondary has to join the primary stack as well. Clearing the flag
    // and collapsing again sends it down the usual path, which also notes the stack's depth anew
    // and emits collapsedChanged(true) once more.
    if (m_collapsed) {
        m_collapsed = false;
        collapse();
    }
    updateCollapse();
}

void SplitViewController::setCollapseWidth(int width)
{
    m_collapseWidth = width;
    updateCollapse();
}

void SplitViewController::setPrimaryColumnWidth(int width)
{
    m_primaryColumn->setFixedWidth(width);
}

void SplitViewController::showDetail(ViewController *controller)
{
    // Collapsed, the detail becomes another page on the primary stack. Side by side, it replaces
    // the whole content of a secondary stack, or the secondary itself if that is no stack.
    auto *primaryStack = qobject_cast<NavigationController *>(m_primary.data());
    if (m_collapsed && primaryStack) {
        primaryStack->pushViewController(controller);
        return;
    }
    if (auto *secondaryStack = qobject_cast<NavigationController *>(m_secondary.data())) {
        secondaryStack->setViewControllers({controller});
        return;
    }
    setSecondary(controller);
}

void SplitViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    updateCollapse();
}

QList<ViewController *> SplitViewController::childrenForAppearance() const
{
    QList<ViewController *> children;
    if (m_primary) {
        children.append(m_primary);
    }
    // A collapsed split hides the secondary column, so its controller must not be told that it
    // appears.
    if (m_secondary && !m_collapsed) {
        children.append(m_secondary);
    }
    return children;
}

void SplitViewController::updateCollapse()
{
    if (!m_primary) {
        return;
    }
    // The threshold itself counts as wide: with a collapse width of 600, 599 collapses and 600
    // does not. Further resizes on the same side change nothing.
    const bool narrow = width() < m_collapseWidth;
    if (narrow && !m_collapsed) {
        collapse();
    } else if (!narrow && m_collapsed) {
        expand();
    }
}

void SplitViewController::collapse()
{
    m_collapsed = true;
    // Lifts the fixed width so that the primary can fill the window.
    m_primaryColumn->setMinimumWidth(0);
    m_primaryColumn->setMaximumWidth(QWIDGETSIZE_MAX);
    m_separator->hide();
    m_secondaryColumn->hide();
    auto *primaryStack = qobject_cast<NavigationController *>(m_primary.data());
    // Noted before anything is pushed, since it marks where the secondary's pages begin. With 2
    // primary and 3 secondary pages the stack grows to 5, and expand takes from index 2 on; if the
    // user has popped one by then, 2 pages go back.
    m_primaryDepth = primaryStack ? primaryStack->viewControllers().size() : 0;
    m_movedSecondaryItself = false;
    const bool visible = appearanceState() == AppearanceState::Appeared;
    // The secondary's appearance is ended before its pages move, and only if the split view itself
    // is on screen.
    if (m_secondary && visible) {
        m_secondary->beginAppearanceTransition(false, false);
        m_secondary->endAppearanceTransition();
    }
    // A delegate that returns true has dealt with the secondary itself, so no page is moved here.
    if (!m_secondary
        || (m_delegate && m_delegate->collapseSecondary(this, m_secondary, m_primary))) {
        emit collapsedChanged(true);
        return;
    }
    if (primaryStack) {
        if (auto *secondaryStack = qobject_cast<NavigationController *>(m_secondary.data())) {
            // Pushed in their old order and without animation. The emptied stack stays in the
            // hidden column, ready for expand to refill.
            for (ViewController *controller : secondaryStack->takeViewControllers(0)) {
                primaryStack->pushViewController(controller, false);
            }
        } else {
            ViewController *secondary = m_secondary;
            m_secondaryColumn->layout()->removeWidget(secondary);
            // The controller is now a page of the primary stack. Were it still held here, the next
            // setSecondary would delete it; the flag tells expand to put it back as the column.
            m_secondary = nullptr;
            m_movedSecondaryItself = true;
            primaryStack->pushViewController(secondary, false);
        }
    }
    emit collapsedChanged(true);
}

void SplitViewController::expand()
{
    // Cleared first, because setSecondary, called below, would otherwise collapse again.
    m_collapsed = false;
    m_separator->show();
    m_secondaryColumn->show();
    setPrimaryColumnWidth(320);
    auto *primaryStack = qobject_cast<NavigationController *>(m_primary.data());
    ViewController *separated
        = m_delegate ? m_delegate->separateSecondary(this, m_primary) : nullptr;
    QList<ViewController *> moved;
    // Without a controller from the delegate, the pages above the noted depth are taken. A depth
    // of 0 means the primary was no stack, or an empty one, and nothing is taken.
    if (!separated && primaryStack && m_primaryDepth > 0) {
        moved = primaryStack->takeViewControllers(m_primaryDepth);
    } else if (separated && primaryStack && separated->parentViewController() == primaryStack) {
        primaryStack->takeViewControllers(primaryStack->viewControllers().indexOf(separated));
    }
    if (separated) {
        moved = {separated};
    }
    if (qobject_cast<NavigationController *>(separated)) {
        // A stack of its own becomes the column rather than a page of the old one.
        setSecondary(separated);
        // Emptied because the pages are already placed.
        moved.clear();
    } else if (m_movedSecondaryItself && !separated && moved.size() == 1) {
        setSecondary(moved.first());
        moved.clear();
    } else if (auto *secondaryStack = qobject_cast<NavigationController *>(m_secondary.data())) {
        // With nothing to hand back, the secondary stack keeps what it holds.
        if (!moved.isEmpty()) {
            secondaryStack->setViewControllers(moved);
        }
    } else if (!moved.isEmpty()) {
        setSecondary(moved.last());
    }
    m_movedSecondaryItself = false;
    const bool visible = appearanceState() == AppearanceState::Appeared;
    // Runs after placement, so that the controller now in the column is the one told it appears.
    if (m_secondary && visible) {
        m_secondary->beginAppearanceTransition(true, false);
        m_secondary->endAppearanceTransition();
    }
    // Emitted last, so listeners find both columns already in their new arrangement.
    emit collapsedChanged(false);
}

} // namespace platform
