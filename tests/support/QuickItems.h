#pragma once

#include <QList>
#include <QString>

class QQuickItem;

namespace testsupport {

// The first item named `objectName` in the visual tree under `root` (root included), where the
// items that repeaters and views create live too; null when there is none.
QQuickItem *findItem(QQuickItem *root, const QString &objectName);
// Every item named `objectName` in the visual tree under `root` (root included), in tree order.
QList<QQuickItem *> findAllItems(QQuickItem *root, const QString &objectName);
// The `text` property of `item`; empty for none.
QString text(QQuickItem *item);
// Whether there is such an item and it is visible.
bool shown(QQuickItem *item);

} // namespace testsupport
