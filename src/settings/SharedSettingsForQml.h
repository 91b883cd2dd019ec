/*
 * Gives QML the same objects the C++ code uses: each struct registers a foreign class by name, and
 * its create function hands over that class's shared() instance.
 */
#pragma once

#include "settings/AppSettings.h"
#include "settings/LibraryChoice.h"
#include "settings/LoginItemManager.h"
#include "ui/SharedForQml.h"

#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

// The process-wide settings, login item and library choice, exposed to QML as singletons.
struct AppSettingsForeign {
    Q_GADGET
    QML_FOREIGN(AppSettings)
    QML_NAMED_ELEMENT(AppSettings)
    QML_SINGLETON

public:
    // AppSettings can be built without arguments, but a second one would hold its own fields and
    // miss changes made to the shared one.
    static AppSettings *create(QQmlEngine *, QJSEngine *) {
        return sharedForQml(AppSettings::shared());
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

struct LibraryChoiceForeign {
    Q_GADGET
    QML_FOREIGN(LibraryChoice)
    QML_NAMED_ELEMENT(LibraryChoice)
    QML_SINGLETON

public:
    static LibraryChoice *create(QQmlEngine *, QJSEngine *) {
        return sharedForQml(LibraryChoice::shared());
    }
};
