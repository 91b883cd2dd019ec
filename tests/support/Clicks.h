#pragma once

#include <QPoint>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace testsupport {

// The middle of `item` in its window's coordinates.
inline QPoint sceneCentre(const QQuickItem *item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Clicks the middle of `item` with the left button, in the window that shows it; false when
// there is no such item or no window shows it.
inline bool clickCentre(QQuickItem *item) {
    if (!item || !item->window())
        return false;
    QTest::mouseClick(item->window(), Qt::LeftButton, {}, sceneCentre(item));
    return true;
}

} // namespace testsupport
