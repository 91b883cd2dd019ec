#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What the tray popover's own bar asks of its host. The popover's content declares one; the host
// finds it by its type and opens the dashboard window on the request. (The dashboard's settings
// button asks through its DashboardController.)
class PopoverRequests : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

signals:
    void openWindowRequested();
};
