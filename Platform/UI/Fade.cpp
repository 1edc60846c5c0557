#include "Platform/UI/Fade.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>

namespace platform {

void Fade::run(QWidget *widget, qreal from, qreal to, int milliseconds, std::function<void()> done)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(from);
    auto *animation = new QPropertyAnimation(effect, "opacity");
    animation->setDuration(milliseconds);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    QPointer<QWidget> guard(widget);
    // Not parented to the widget: the callback still runs when the widget goes away mid-fade, so
    // whoever waits for the fade is never left waiting.
    QObject::connect(animation, &QPropertyAnimation::finished, animation,
                     [guard, to, done = std::move(done)]() {
                         if (guard && to >= 1.0) {
                             guard->setGraphicsEffect(nullptr);
                         }
                         if (done) {
                             done();
                         }
                     });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

qreal Fade::opacity(const QWidget *widget)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

} // namespace platform
