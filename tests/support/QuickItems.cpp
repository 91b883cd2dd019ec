/*
 * Searches the visual tree through childItems, depth first, with each parent before its children.
 * Every function accepts null, so the result of a failed findItem can go straight into text or
 * shown.
 */
#include "support/QuickItems.h"

#include <QQuickItem>

namespace testsupport {

QQuickItem *findItem(QQuickItem *root, const QString &objectName) {
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        // The first match ends the search, so later siblings are not visited.
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

QList<QQuickItem *> findAllItems(QQuickItem *root, const QString &objectName) {
    QList<QQuickItem *> found;
    if (!root)
        return found;
    if (root->objectName() == objectName)
        found << root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        found << findAllItems(child, objectName);
    return found;
}

QString text(QQuickItem *item) {
    return item ? item->property("text").toString() : QString();
}

bool shown(QQuickItem *item) {
    return item && item->isVisible();
}

} // namespace testsupport
