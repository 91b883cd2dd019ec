/*
 * Shrinks and fades a button while it is pressed. The constructor puts a scale and an opacity
 * animation into one group, and follow finds the button's `pressed` property by name and connects
 * its change signal. Each change then restarts the group towards the values of the new state.
 */
#include "ui/PressableButtonStyle.h"

#include <QMetaMethod>

PressableButtonStyleAttached::PressableButtonStyleAttached(QObject *owner)
    : QObject(owner), m_button(qobject_cast<QQuickItem *>(owner)) {
    // For an owner that is no item the animations stay null; onPressedChanged relies on its own
    // m_button check to leave them alone.
    if (!m_button)
        return;
    m_scale = new QPropertyAnimation(m_button, "scale", &m_animation);
    m_opacity = new QPropertyAnimation(m_button, "opacity", &m_animation);
    for (QPropertyAnimation *animation : {m_scale, m_opacity}) {
        animation->setDuration(PressableButtonStyle::durationMs);
        animation->setEasingCurve(PressableButtonStyle::easing());
        m_animation.addAnimation(animation);
    }
    follow();
}

void PressableButtonStyleAttached::setEnabled(bool enabled) {
    m_enabled = enabled;
    emit enabledChanged();
    // Lets a button that is held down take on or lose the pressed look at once.
    onPressedChanged();
}

void PressableButtonStyleAttached::follow() {
    const QMetaObject *meta = m_button->metaObject();
    const int index = meta->indexOfProperty("pressed");
    if (index < 0 || !meta->property(index).hasNotifySignal())
        return;
    const QMetaMethod notify = meta->property(index).notifySignal();
    // The signal is known only as a QMetaMethod, so the slot has to be one too. It is looked up by
    // its text, which must match the declared slot's name.
    const int slot = metaObject()->indexOfMethod("onPressedChanged()");
    connect(m_button, notify, this, metaObject()->method(slot));
}

void PressableButtonStyleAttached::onPressedChanged() {
    if (!m_button)
        return;
    const bool pressed = m_enabled && m_button->property("pressed").toBool();
    m_animation.stop();
    // Starting from the current value avoids a jump: a release at scale 0.98 animates from 0.98
    // back to 1.0.
    m_scale->setStartValue(m_button->scale());
    m_scale->setEndValue(pressed ? PressableButtonStyle::pressedScale : 1.0);
    m_opacity->setStartValue(m_button->opacity());
    m_opacity->setEndValue(pressed ? PressableButtonStyle::pressedOpacity : 1.0);
    m_animation.start();
}

PressableButtonStyleAttached *PressableButtonStyle::qmlAttachedProperties(QObject *object) {
    return new PressableButtonStyleAttached(object);
}

QEasingCurve PressableButtonStyle::easing() {
    // The standard ease-out timing curve, control points (0, 0) and (0.58, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The curve starts at (0, 0) by itself; the third point is its end, which has to be (1, 1).
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}
