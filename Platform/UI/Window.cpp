/*
 * Hosts one root controller per top-level window and turns showing, hiding and root changes into
 * appearance transitions. The list of windows and the key window are shared by the whole process;
 * a window enters the list in its constructor and leaves it in its destructor.
 */
#include "Platform/UI/Window.h"

#include "Platform/UI/ViewController.h"

#include <QEvent>
#include <QVBoxLayout>

namespace platform {

namespace {

QList<QPointer<Window>> &registry()
{
    // Being local to the function, the list is created on first use, whatever the order in which
    // other statics start.
    static QList<QPointer<Window>> windows;
    return windows;
}

QPointer<Window> &keyPointer()
{
    static QPointer<Window> key;
    return key;
}

} // namespace

Window::Window(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("sceneWindow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    registry().append(this);
}

Window::~Window()
{
    registry().removeAll(QPointer<Window>(this));
    registry().removeAll(QPointer<Window>());
    if (keyPointer() == this) {
        keyPointer() = nullptr;
    }
}

Window *Window::keyWindow()
{
    return keyPointer();
}

QList<Window *> Window::windows()
{
    QList<Window *> result;
    for (const QPointer<Window> &window : registry()) {
        if (window) {
            result.append(window);
        }
    }
    return result;
}

void Window::makeKeyAndVisible()
{
    // Set directly, as the activation event comes later or, if the platform declines the request,
    // not at all.
    keyPointer() = this;
    show();
    activateWindow();
}

// The window takes ownership of the new root and deletes the old one. While the window is hidden
// no transitions run here; showEvent makes up for them.
void Window::setRootViewController(ViewController *root)
{
    if (root == m_root) {
        return;
    }
    QPointer<ViewController> old = m_root;
    const bool visible = isVisible();
    if (old && visible) {
        old->beginAppearanceTransition(false, false);
    }
    m_root = root;
    if (root) {
        root->setParent(this);
        layout()->addWidget(root);
        root->loadViewIfNeeded();
        // Changing a widget's parent hides it, so it must be shown again.
        root->show();
        if (visible) {
            root->beginAppearanceTransition(true, false);
        }
    }
    if (old) {
        if (visible) {
            old->endAppearanceTransition();
        }
        old->hide();
        layout()->removeWidget(old);
        old->deleteLater();
    }
    if (root && visible) {
        root->endAppearanceTransition();
    }
}

ViewController *Window::topMostViewController() const
{
    ViewController *top = m_root;
    // If the root presents A and A presents B, this gives B; without a root it gives null.
    while (top && top->presentedViewController()) {
        top = top->presentedViewController();
    }
    return top;
}

void Window::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_root) {
        // Repeated show events do no harm, since a root that has already appeared ignores both
        // calls.
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
}

void Window::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_root) {
        m_root->beginAppearanceTransition(false, false);
        m_root->endAppearanceTransition();
    }
}

void Window::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Losing activation does not clear the key window, so the last active one remains key.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        keyPointer() = this;
    }
}

} // namespace platform
