#include "app/PopoverWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>

PopoverWindow::PopoverWindow(QQmlEngine *engine) : QQuickView(engine, nullptr) {
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setResizeMode(QQuickView::SizeRootObjectToView);
    setColor(Qt::white);
    connect(this, &QWindow::activeChanged, this, &PopoverWindow::activeChanged);
    connect(this, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) {
            m_wasActive = false;
            m_reclaimed = false;
        }
    });
}

void PopoverWindow::activeChanged() {
    if (isActive()) {
        if (!m_wasActive)
            m_activeSince.start();
        m_wasActive = true;
        // Taken now rather than at show: then the click on the tray icon may still hold it.
        setMouseGrabEnabled(true);
        return;
    }
    setMouseGrabEnabled(false);
    if (!m_wasActive || !isVisible())
        return;
    if (!m_reclaimed && m_activeSince.elapsed() < settlingMs) {
        m_reclaimed = true;
        requestActivate();
        return;
    }
    dismiss();
}

void PopoverWindow::dismiss() {
    close();
    emit dismissed();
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
