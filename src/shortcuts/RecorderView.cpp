/*
 * Records a key combination from the keyboard as a small state machine over m_recording and
 * m_keyboardFocus. A click or a start key turns recording on; keyPressEvent then cancels, clears
 * or stores the combination and ends through finishRecording. Losing the focus ends recording too.
 * The label depends on both the combination and the recording state, so setHotkey and setRecording
 * each announce it.
 */
#include "shortcuts/RecorderView.h"

#include "shortcuts/ShortcutKeys.h"

#include <QKeyEvent>

RecorderView::RecorderView(QQuickItem *parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(true);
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
    if (m_recording)
        return QStringLiteral("Press keys…");
    return m_hotkey.isNone() ? QStringLiteral("None") : shortcutkeys::nativeText(m_hotkey);
}

bool RecorderView::hasKeyboardFocus() const {
    return m_keyboardFocus;
}

void RecorderView::mousePressEvent(QMouseEvent *event) {
    event->accept();
    setRecording(true);
    forceActiveFocus(Qt::MouseFocusReason);
}

void RecorderView::keyPressEvent(QKeyEvent *event) {
    if (!m_recording) {
        const int key = event->key();
        // Starting needs a bare key; with a modifier held the press goes on to the base class.
        if (event->modifiers() == Qt::NoModifier &&
            (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            event->accept();
            setRecording(true);
            return;
        }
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
    // The keypad flag is masked out, so the keypad's Delete clears as well.
    if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        setHotkey(Hotkey{});
        emit cleared();
        finishRecording();
        return;
    }
    const std::optional<Hotkey> hotkey =
        shortcutkeys::hotkeyFromKeyPress(event->key(), event->text(), event->modifiers());
    // A press without a usable character, such as Shift alone, leaves the recording running for
    // the next one.
    if (!hotkey)
        return;
    // Stored before the signal, so a receiver that reads `hotkey` finds the new combination.
    setHotkey(*hotkey);
    emit recorded(*hotkey);
    finishRecording();
}

void RecorderView::focusInEvent(QFocusEvent *event) {
    QQuickItem::focusInEvent(event);
    // Focus gained for another reason, a click for instance, shows no ring and is given up after
    // recording.
    setKeyboardFocus(event->reason() == Qt::TabFocusReason ||
                     event->reason() == Qt::BacktabFocusReason);
}

void RecorderView::focusOutEvent(QFocusEvent *event) {
    QQuickItem::focusOutEvent(event);
    setKeyboardFocus(false);
    setRecording(false);
}

void RecorderView::setRecording(bool recording) {
    m_recording = recording;
    emit recordingChanged();
    emit labelTextChanged();
}

void RecorderView::finishRecording() {
    setRecording(false);
    // Giving up the focus brings focusOutEvent, which calls setRecording(false) again and repeats
    // its signals.
    if (!m_keyboardFocus)
        setFocus(false);
}

void RecorderView::setKeyboardFocus(bool keyboardFocus) {
    m_keyboardFocus = keyboardFocus;
    emit keyboardFocusChanged();
}
