/*
 * Turns keyboard notifications into insets: adjustForKeyboard records the height in one variable
 * that every observer shares, works out the overlap through bottomInset and hands the result to
 * the apply callback. A hiding keyboard sets the height to 0 and restores the initial insets. A
 * notification without an end frame leaves everything as it was and does not reach the callback.
 */
#include "Quillary/Foundation/KeyboardObserver.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace quillary {

namespace {
double sharedKeyboardHeight = 0;
} // namespace

KeyboardObserver::KeyboardObserver(QWidget *scrollView, QMargins initialContentInset, Apply apply)
    : m_scrollView(scrollView)
    , m_initialContentInset(initialContentInset)
    , m_apply(std::move(apply))
    , m_insets {initialContentInset, QMargins()}
{ }

double KeyboardObserver::bottomInset(double keyboardHeight, double screenHeight,
                                     double scrollViewBottom)
{
    // A keyboard of 300 on a screen of 800 over a view ending at 700 gives 300 - (800 - 700) =
    // 200; for a view ending at 400 the result is -100, raised to 0.
    return std::max(0.0, keyboardHeight - (screenHeight - scrollViewBottom));
}

double KeyboardObserver::keyboardHeight()
{
    return sharedKeyboardHeight;
}

void KeyboardObserver::adjustForKeyboard(const Notification &notification)
{
    if (!notification.endFrame) {
        return;
    }
    if (notification.willHide) {
        sharedKeyboardHeight = 0;
        m_insets = {m_initialContentInset, QMargins()};
    } else {
        sharedKeyboardHeight = notification.endFrame->height();
        // m_scrollView turns null once the widget is destroyed, so the primary screen stands in
        // for it here.
        QScreen *screen = m_scrollView && m_scrollView->screen() ? m_scrollView->screen()
                                                                 : QGuiApplication::primaryScreen();
        const double screenHeight = screen ? screen->geometry().height() : 0;
        double bottom = 0;
        if (m_scrollView && m_scrollView->parentWidget()) {
            const QRect frame = m_scrollView->geometry();
            bottom
                = m_scrollView->parentWidget()
                      ->mapTo(m_scrollView->window(), QPoint(frame.x(), frame.y() + frame.height()))
                      .y();
        }
        const int inset = static_cast<int>(
            std::lround(bottomInset(sharedKeyboardHeight, screenHeight, bottom)));
        QMargins content = m_initialContentInset;
        // The computed inset replaces the initial bottom margin instead of adding to it; the other
        // three sides keep their initial values.
        content.setBottom(inset);
        m_insets = {content, QMargins(0, 0, 0, content.bottom())};
    }
    if (m_apply) {
        m_apply(m_insets);
    }
}

} // namespace quillary
