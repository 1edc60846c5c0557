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
    // The opacity fades give the widget, its own and its parents' (1 without any).
    static qreal opacity(const QWidget *widget);
    // The lowest opacity of a fade running inside the widget (1 without any), where a fade of
    // the widget itself should start.
    static qreal innerOpacity(const QWidget *widget);
};

} // namespace platform
