#pragma once

#include <QElapsedTimer>
#include <QQuickView>

class QQmlEngine;

// The tray popover: a frameless window above the others that takes the keyboard when shown and
// closes as soon as it loses it (another window or application activated; while it opens, it
// takes the keyboard back instead), on a click anywhere outside it (it holds the pointer while
// active, so a click on the bare desktop counts too), and on Escape when nothing inside (the
// search field first) took the key. Each opening starts with no control focused: Tab then
// begins at the first.
class PopoverWindow : public QQuickView {
    Q_OBJECT

public:
    // How long after showing the popover still counts as opening: a loss of the keyboard then is
    // taken back rather than obeyed.
    static constexpr qint64 openingMs = 1000;

    explicit PopoverWindow(QQmlEngine *engine);

    // Whether the popover closed itself within the last `ms` milliseconds because of a press
    // outside it or another window taking the keyboard, as a click on the tray icon does to it.
    // Closing for any other reason (Escape, a window or the capture panel opening) is no
    // dismissal.
    bool dismissedWithin(qint64 ms) const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void activeChanged();
    void clearKeyboardFocus();
    void dismiss();

    // Set once the shown popover has been active: until then losing activation means nothing.
    bool m_wasActive = false;
    QElapsedTimer m_dismissed;
    QElapsedTimer m_shown;
};
