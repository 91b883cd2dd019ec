#include "app/PopoverWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>

PopoverWindow::PopoverWindow(QQmlEngine *engine) : QQuickView(engine, nullptr) {
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setResizeMode(QQuickView::SizeRootObjectToView);
    setColor(Qt::white);
    connect(this, &QWindow::activeChanged, this, &PopoverWindow::activeChanged);
}

// Not followed through visibleChanged, which the window's destruction emits too, when this
// class is gone already.
void PopoverWindow::showEvent(QShowEvent *event) {
    QQuickView::showEvent(event);
    m_shown.start();
}

void PopoverWindow::hideEvent(QHideEvent *event) {
    QQuickView::hideEvent(event);
    m_wasActive = false;
    clearKeyboardFocus();
}

void PopoverWindow::activeChanged() {
    if (isActive()) {
        m_wasActive = true;
        // Taken now rather than at show: then the click on the tray icon may still hold it.
        setMouseGrabEnabled(true);
        return;
    }
    setMouseGrabEnabled(false);
    if (!m_wasActive || !isVisible())
        return;
    // A tray host may move the keyboard to its own window as it finishes with the click that
    // opened the popover, just after the popover took it: then the popover takes it back.
    if (m_shown.elapsed() < openingMs) {
        requestActivate();
        return;
    }
    dismiss();
}

bool PopoverWindow::dismissedWithin(qint64 ms) const {
    return m_dismissed.isValid() && m_dismissed.elapsed() < ms;
}

void PopoverWindow::dismiss() {
    m_dismissed.start();
    close();
}

void PopoverWindow::clearKeyboardFocus() {
    // Each step hands the focus to the enclosing scope; a control that keeps it ends the walk.
    for (QQuickItem *focused = activeFocusItem(); focused && focused != contentItem();
         focused = activeFocusItem()) {
        focused->setFocus(false);
        if (activeFocusItem() == focused)
            return;
    }
}

void PopoverWindow::mousePressEvent(QMouseEvent *event) {
    if (QRect(QPoint(0, 0), size()).contains(event->position().toPoint())) {
        QQuickView::mousePressEvent(event);
        return;
    }
    event->accept();
    dismiss();
}

void PopoverWindow::keyPressEvent(QKeyEvent *event) {
    QQuickView::keyPressEvent(event);
    if (event->isAccepted() || event->key() != Qt::Key_Escape)
        return;
    event->accept();
    close();
}
