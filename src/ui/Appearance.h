#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The `fontScale` environment value. An item that sets `Appearance.fontScale` sets it for itself
// and for every item below it; an item that sets nothing sees the value of its nearest ancestor
// that did, or 1.0 when none did. Resetting it (assigning `undefined`) makes the item inherit.
//
//     Item {
//         Appearance.fontScale: AppSettings.fontScale   // the dashboard's root
//         Text { ScaledFont.size: 13 }                   // drawn at 13 × fontScale
//     }
//
// An explicit value is pushed down the item tree whenever it changes; an item looks its value up
// again whenever it or one of its ancestors is given another parent, so delegates of item views
// and loaded items follow the value of the place they are put in.
class AppearanceAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(double fontScale READ fontScale WRITE setFontScale RESET resetFontScale NOTIFY
                   fontScaleChanged)

public:
    explicit AppearanceAttached(QObject *owner);

    double fontScale() const;
    void setFontScale(double scale);
    void resetFontScale();

    bool hasExplicitFontScale() const { return m_explicit.has_value(); }

signals:
    void fontScaleChanged();

private:
    void inherit();
    void setInherited(double scale);
    void pushDown() const;
    static void pushInto(const QQuickItem *item, double scale);

    QPointer<QQuickItem> m_item;
    std::optional<double> m_explicit;
    double m_inherited = 1.0;
    QList<QMetaObject::Connection> m_ancestorWatches;
};

class Appearance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Appearance only has attached properties")
    QML_ATTACHED(AppearanceAttached)

public:
    static AppearanceAttached *qmlAttachedProperties(QObject *object);
    // The attached object of `object`, created when `create` is true, else only if it exists.
    static AppearanceAttached *of(QObject *object, bool create);
};
