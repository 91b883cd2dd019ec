#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;
class QWindow;

namespace testsupport {

// The name of the item with the keyboard focus in `window`: its object name or, for an unnamed
// item, its nearest named ancestor's; empty when no item has the focus.
QString focusedName(QQuickWindow *window);

// The names (as `focusedName`) of the items that take the keyboard focus as Tab, or Shift+Tab
// with `backwards`, is pressed `presses` times in `window`.
QStringList focusChain(QQuickWindow *window, int presses, bool backwards = false);

// Presses Tab until the item named `name` has the focus; false when it does not come within
// `presses`.
bool tabTo(QQuickWindow *window, const QString &name, int presses = 40);

// The focus rings shown in `window`: the items named "focusRing" that are visible, with every
// ancestor, at a non-zero opacity.
QList<QQuickItem *> shownFocusRings(QQuickWindow *window);

// Types `typed` into `window` a key at a time, each character as the key of its Latin-1 code.
void typeText(QWindow *window, const QString &typed);

// Where `item` lies in its window's coordinates.
QRectF sceneRect(const QQuickItem *item);

} // namespace testsupport
