#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace platform {

class ViewController;

// A top-level window of the app (one "scene"). The registry knows every window and which one is
// key: the one last made key or activated. Presentations are layers inside the window.
class Window : public QWidget
{
    Q_OBJECT
public:
    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    // The key window, or none when no window is key (none was made key, or it is gone).
    static Window *keyWindow();
    static QList<Window *> windows();

    void makeKeyAndVisible();
    bool isKeyWindow() const { return keyWindow() == this; }

    ViewController *rootViewController() const { return m_root; }
    // Takes ownership; the previous root is deleted.
    void setRootViewController(ViewController *root);
    // The root, then each presented controller above it, up to the last.
    ViewController *topMostViewController() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPointer<ViewController> m_root;
};

} // namespace platform
