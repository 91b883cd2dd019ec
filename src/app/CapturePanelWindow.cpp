#include "app/CapturePanelWindow.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QResizeEvent>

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

void CapturePanelWindow::resizeEvent(QResizeEvent *event) {
    QQuickView::resizeEvent(event);
    // The view follows its form's size by comparing it with the size the window has, not the one
    // it asked for: when the form grows and shrinks back (a notice line shows and goes) before
    // the first resize is answered, that late answer leaves the window at the grown size.
    const QQuickItem *form = rootObject();
    if (!form)
        return;
    const QSize wanted(int(form->width()), int(form->height()));
    if (wanted.isEmpty() || wanted == event->size()) {
        m_correction = QSize();
        return;
    }
    if (wanted == m_correction)
        return;
    m_correction = wanted;
    resize(wanted);
}
