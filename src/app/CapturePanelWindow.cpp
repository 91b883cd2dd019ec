#include "app/CapturePanelWindow.h"

#include <QKeyEvent>

CapturePanelWindow::CapturePanelWindow(QQmlEngine *engine, QWindow *parent)
    : QQuickView(engine, parent) {
    setFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
             Qt::CustomizeWindowHint);
    setTitle(QStringLiteral("New Story"));
    setResizeMode(QQuickView::SizeViewToRootObject);
}

void CapturePanelWindow::keyPressEvent(QKeyEvent *event) {
    QQuickView::keyPressEvent(event);
    if (event->isAccepted() || event->key() != Qt::Key_Escape)
        return;
    event->accept();
    if (onCancel)
        onCancel();
}
