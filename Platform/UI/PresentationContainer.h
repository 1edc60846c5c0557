#pragma once

#include "Platform/UI/ViewController.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace platform {

// The layer that holds one presented controller over a window: opaque for a full-window
// presentation, a dimmed backdrop with a card for a sheet, transparent for an overlay. It follows
// the window's size and raises itself above what was there before.
class PresentationContainer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int fadeInMilliseconds = 250;
    static constexpr int fadeOutMilliseconds = 200;

    PresentationContainer(QWidget *host, ViewController *controller,
                          ViewController::PresentationStyle style);
    ~PresentationContainer() override;

    ViewController *controller() const { return m_controller; }
    QWidget *card() const { return m_card; }

    void showAnimated(bool animated, std::function<void()> done);
    void hideAnimated(bool animated, std::function<void()> done);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layoutCard();

    QPointer<ViewController> m_controller;
    ViewController::PresentationStyle m_style;
    QWidget *m_card = nullptr;
};

} // namespace platform
