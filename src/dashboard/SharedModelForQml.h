#pragma once

#include "store/LedeboardModel.h"
#include "ui/SharedForQml.h"

#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

// The process-wide story model, exposed to QML as a singleton.
struct LedeboardModelForeign {
    Q_GADGET
    QML_FOREIGN(LedeboardModel)
    QML_NAMED_ELEMENT(LedeboardModel)
    QML_SINGLETON

public:
    static LedeboardModel *create(QQmlEngine *, QJSEngine *) {
        return sharedForQml(LedeboardModel::shared());
    }
};
