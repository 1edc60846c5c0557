#pragma once

#include <QWidget>

#include <functional>

namespace platform {

// Animates a widget's opacity. The effect is removed once the widget is fully opaque again, so a
// faded-in widget paints as cheaply as any other.
class Fade
{
public:
    static void run(QWidget *widget, qreal from, qreal to, int milliseconds,
                    std::function<void()> done = {});
    // The opacity a fade left on the widget (1 without an effect).
    static qreal opacity(const QWidget *widget);
};

} // namespace platform
