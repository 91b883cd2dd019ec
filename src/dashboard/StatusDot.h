#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The colour of the dot that shows a story's status on its card.
class StatusDot : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // By the status's raw value; gray for an unknown one.
    Q_INVOKABLE static QColor color(const QString &statusRawValue);
};
