#pragma once

#include <QElapsedTimer>
#include <QQuickView>

class QQmlEngine;

// The tray popover: a frameless window above the others that takes the keyboard when shown and
// closes as soon as it loses it (another window or application activated), on a click anywhere
// outside it (it holds the pointer while active, so a click on the bare desktop counts too), and
// on Escape when nothing inside (the search field first) took the key.
class PopoverWindow : public QQuickView {
    Q_OBJECT

public:
    // How long after it first becomes active a loss of activation is taken back rather than
    // obeyed: a window manager may still be handing the keyboard around after a window closed.
    static constexpr qint64 settlingMs = 500;

    explicit PopoverWindow(QQmlEngine *engine);

signals:
    // It closed itself for a press outside it or a lost activation: the press that did it may be
    // on the tray icon and must not open it again.
    void dismissed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void activeChanged();

    void dismiss();

    // Set once the shown popover has been active: until then losing activation means nothing.
    bool m_wasActive = false;
    bool m_reclaimed = false;
    QElapsedTimer m_activeSince;
};
