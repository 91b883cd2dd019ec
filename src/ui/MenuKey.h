#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The keys that open the context menu of the focused item on a PC keyboard: the Menu key, or
// Shift+F10, with no other modifier (Shift aside for the Menu key).
class MenuKey : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // `key` and `modifiers` as a key event reports them (Qt::Key, Qt::KeyboardModifiers).
    Q_INVOKABLE static bool opensContextMenu(int key, int modifiers);
};
