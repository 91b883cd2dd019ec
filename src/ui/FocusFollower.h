#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Keeps the item with the keyboard focus in sight inside a Flickable: when the focus moves to
// an item of the flickable's content that lies wholly or partly outside the visible area, the
// content scrolls just far enough to show it, with a small margin.
//
//     Flickable { id: flick; FocusFollower { flickable: flick } }
class FocusFollower : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)

public:
    using QObject::QObject;

    QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);

signals:
    void flickableChanged();

private:
    void followWindow();
    void activeFocusItemChanged();

    QPointer<QQuickItem> m_flickable;
    QMetaObject::Connection m_windowConnection;
    QMetaObject::Connection m_focusConnection;
};
