#pragma once

#include <QQuickView>

#include <functional>

// The floating "New Story" panel: a tool window that stays above other windows, stays on screen
// while another application is active, and hands Escape to `onCancel` when nothing inside the
// form took the key.
class CapturePanelWindow : public QQuickView {
    Q_OBJECT

public:
    // Built in `engine`, which must outlive the window.
    explicit CapturePanelWindow(QQmlEngine *engine, QWindow *parent = nullptr);

    std::function<void()> onCancel;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The size asked for after a late answer, until the window has the form's size again: a
    // window manager that refuses it is asked once, not again at every resize.
    QSize m_correction;
};
