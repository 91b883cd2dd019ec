/*
 * Drives a Qt Quick window by synthetic key presses and reports where the focus went, by object
 * name. The walking helpers press first and then ask focusedName, so each answer is the state
 * after that press. Focus lookup climbs from the active item to its ancestors, while the ring
 * search descends from the content item.
 */
#include "support/KeyboardFocus.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace testsupport {

namespace {

void collectShownRings(QQuickItem *item, QList<QQuickItem *> &rings) {
    // Stopping here drops the whole subtree: a child keeps its own opacity of 1 under a
    // transparent parent.
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (item->objectName() == QLatin1String("focusRing"))
        rings << item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectShownRings(child, rings);
}

} // namespace

QString focusedName(QQuickWindow *window) {
    for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem()) {
        // Reaching the root means no named ancestor was found; the root's own name is not
        // reported.
        if (item == window->contentItem())
            return QString();
        if (!item->objectName().isEmpty())
            return item->objectName();
    }
    return QString();
}

QStringList focusChain(QQuickWindow *window, int presses, bool backwards) {
    QStringList names;
    for (int press = 0; press < presses; ++press) {
        QTest::keyClick(window, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        names << focusedName(window);
    }
    return names;
}

bool tabTo(QQuickWindow *window, const QString &name, int presses) {
    // Tab comes before the check, so an item already focused counts only once the focus returns to
    // it.
    for (int press = 0; press < presses; ++press) {
        QTest::keyClick(window, Qt::Key_Tab);
        if (focusedName(window) == name)
            return true;
    }
    return false;
}

QList<QQuickItem *> shownFocusRings(QQuickWindow *window) {
    QList<QQuickItem *> rings;
    collectShownRings(window->contentItem(), rings);
    return rings;
}

QRectF sceneRect(const QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

void typeText(QWindow *window, const QString &typed) {
    for (QChar character : typed)
        QTest::keyClick(window, character.toLatin1());
}

} // namespace testsupport
