#pragma once

#include <QMargins>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillary {

// Keeps a scroll view's content clear of an on-screen keyboard. The keyboard height is shared by
// all observers; the insets are handed to the owner's apply function.
class KeyboardObserver
{
public:
    struct Notification
    {
        bool willHide = false;
        // The keyboard's end frame; without it the notification is ignored.
        std::optional<QRectF> endFrame;
    };

    struct Insets
    {
        QMargins content;
        QMargins scrollIndicator;
        bool operator==(const Insets &) const = default;
    };

    using Apply = std::function<void(const Insets &)>;

    KeyboardObserver(QWidget *scrollView, QMargins initialContentInset, Apply apply);

    // How far a keyboard of the given height reaches over a view whose bottom edge is at
    // scrollViewBottom on a screen of the given height; 0 when it does not reach it.
    static double bottomInset(double keyboardHeight, double screenHeight, double scrollViewBottom);
    static double keyboardHeight();

    void adjustForKeyboard(const Notification &notification);

    bool viewDidLayout = false;
    QMargins initialContentInset() const { return m_initialContentInset; }
    Insets insets() const { return m_insets; }

private:
    QPointer<QWidget> m_scrollView;
    QMargins m_initialContentInset;
    Apply m_apply;
    Insets m_insets;
};

} // namespace quillary
