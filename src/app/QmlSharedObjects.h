/*
 * Registers four C++ classes with QML through small foreign structs, so that the classes need no
 * QML macros of their own. When an engine first needs one of the singletons it calls that struct's
 * create, which passes the shared instance through sharedForQml.
 */
#pragma once

// The process-wide objects, exposed to QML as singletons of the Ledeboard module. Each create()
// hands QML the shared instance and keeps its ownership in C++.

#include "data/LedeboardModel.h"
#include "settings/AppSettings.h"
#include "settings/LoginItemManager.h"
#include "shortcuts/ShortcutsStore.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

// An engine would otherwise own what create returns and delete it on its own destruction, although
// C++ code goes on using the same instance.
template <typename T> T *sharedForQml(T &instance) {
    QJSEngine::setObjectOwnership(&instance, QJSEngine::CppOwnership);
    return &instance;
}

struct LedeboardModelForeign {
    Q_GADGET
    QML_FOREIGN(LedeboardModel)
    QML_NAMED_ELEMENT(LedeboardModel)
    QML_SINGLETON

public:
    // Qt finds this factory by its name and signature, so both must stay as they are even though
    // the engines go unused.
    static LedeboardModel *create(QQmlEngine *, QJSEngine *) {
        return sharedForQml(LedeboardModel::shared());
    }
};

struct AppSettingsForeign {
    Q_GADGET
    QML_FOREIGN(AppSettings)
    QML_NAMED_ELEMENT(AppSettings)
    QML_SINGLETON

public:
    static AppSettings *create(QQmlEngine *, QJSEngine *) {
        return sharedForQml(AppSettings::shared());
    }
};

struct ShortcutsStoreForeign {
    Q_GADGET
    QML_FOREIGN(ShortcutsStore)
    QML_NAMED_ELEMENT(ShortcutsStore)
    QML_SINGLETON

public:
    static ShortcutsStore *create(QQmlEngine *, QJSEngine *) {
        return sharedForQml(ShortcutsStore::shared());
    }
};

struct LoginItemManagerForeign {
    Q_GADGET
    QML_FOREIGN(LoginItemManager)
    QML_NAMED_ELEMENT(LoginItemManager)
    QML_SINGLETON

public:
    static LoginItemManager *create(QQmlEngine *, QJSEngine *) {
        return sharedForQml(LoginItemManager::shared());
    }
};
