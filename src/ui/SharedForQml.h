#pragma once

#include <QJSEngine>

// What the create() of a QML singleton over a process-wide object returns: the shared instance,
// its ownership kept in C++.
template <typename T> T *sharedForQml(T &instance) {
    QJSEngine::setObjectOwnership(&instance, QJSEngine::CppOwnership);
    return &instance;
}
