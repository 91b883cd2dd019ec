#include "shortcuts/RecorderView.h"

#include "shortcuts/ShortcutKeys.h"

#include <QKeyEvent>

RecorderView::RecorderView(QQuickItem *parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(false);
}

Hotkey RecorderView::hotkey() const {
    return m_hotkey;
}

void RecorderView::setHotkey(const Hotkey &hotkey) {
    m_hotkey = hotkey;
    emit hotkeyChanged();
    emit labelTextChanged();
}

bool RecorderView::isRecording() const {
    return m_recording;
}

QString RecorderView::labelText() const {
    return m_recording ? QStringLiteral("Press keys…") : shortcutkeys::nativeText(m_hotkey);
}

void RecorderView::mousePressEvent(QMouseEvent *event) {
    event->accept();
    setRecording(true);
    forceActiveFocus(Qt::MouseFocusReason);
}

void RecorderView::keyPressEvent(QKeyEvent *event) {
    if (!m_recording) {
        QQuickItem::keyPressEvent(event);
        return;
    }
    // While recording every press belongs to the recorder, also the ones it ignores, so that
    // Tab does not move the focus away.
    event->accept();
    if (event->key() == Qt::Key_Escape) {
        finishRecording();
        return;
    }
    const std::optional<Hotkey> hotkey =
        shortcutkeys::hotkeyFromKeyPress(event->key(), event->text(), event->modifiers());
    if (!hotkey)
        return;
    setHotkey(*hotkey);
    emit recorded(*hotkey);
    finishRecording();
}

void RecorderView::focusOutEvent(QFocusEvent *event) {
    QQuickItem::focusOutEvent(event);
    setRecording(false);
}

void RecorderView::setRecording(bool recording) {
    m_recording = recording;
    emit recordingChanged();
    emit labelTextChanged();
}

void RecorderView::finishRecording() {
    setRecording(false);
    setFocus(false);
}
