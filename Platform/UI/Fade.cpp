#include "Platform/UI/Fade.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>

namespace platform {

void Fade::run(QWidget *widget, qreal from, qreal to, int milliseconds, std::function<void()> done)
{
    // Opacity effects cannot nest: a fade takes over any fade still running inside the widget.
    for (QWidget *child : widget->findChildren<QWidget *>()) {
        if (qobject_cast<QGraphicsOpacityEffect *>(child->graphicsEffect())) {
            child->setGraphicsEffect(nullptr);
        }
    }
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
    qreal opacity = 1.0;
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(current->graphicsEffect())) {
            opacity *= effect->opacity();
        }
    }
    return opacity;
}

qreal Fade::innerOpacity(const QWidget *widget)
{
    qreal opacity = 1.0;
    for (const QWidget *child : widget->findChildren<QWidget *>()) {
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(child->graphicsEffect())) {
            opacity = qMin(opacity, effect->opacity());
        }
    }
    return opacity;
}

} // namespace platform
