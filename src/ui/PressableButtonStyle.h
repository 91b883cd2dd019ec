#pragma once

#include <QObject>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The pressed feedback of the dashboard's buttons, applied to any button (an item with a
// `pressed` property):
//
//     ToolButton { PressableButtonStyle.enabled: true; background: null }
//
// While pressed the button is drawn at 0.96 of its size about its centre and at 0.9 opacity;
// every change of the pressed state is animated with an ease-out curve over 0.12 s. The style
// draws no background, border or shape: the button keeps the content it defines.
class PressableButtonStyleAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit PressableButtonStyleAttached(QObject *owner);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

signals:
    void enabledChanged();

private slots:
    void onPressedChanged();

private:
    void follow();

    QPointer<QQuickItem> m_button;
    bool m_enabled = true;
    QParallelAnimationGroup m_animation;
    QPropertyAnimation *m_scale = nullptr;
    QPropertyAnimation *m_opacity = nullptr;
};

class PressableButtonStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PressableButtonStyle only has attached properties")
    QML_ATTACHED(PressableButtonStyleAttached)

public:
    static PressableButtonStyleAttached *qmlAttachedProperties(QObject *object);

    static constexpr double pressedScale = 0.96;
    static constexpr double pressedOpacity = 0.9;
    static constexpr int durationMs = 120;
    static QEasingCurve easing();
};
