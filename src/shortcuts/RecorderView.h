#pragma once

#include "shortcuts/Hotkey.h"

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The working part of the shortcut recorder: a click starts recording and takes the keyboard
// focus; the next usable key press becomes the new combination (reported by `recorded`);
// Escape or losing the focus ends recording without a change; Backspace or Delete clears the
// combination (reported by `cleared`), shown as "None". From the keyboard, Tab reaches it
// (`keyboardFocus` then shows the focus ring) and Space, Return or Enter start recording; the
// focus stays after the recording, as it came by the keyboard. The QML item ShortcutRecorder
// draws it.
class RecorderView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Hotkey hotkey READ hotkey WRITE setHotkey NOTIFY hotkeyChanged)
    Q_PROPERTY(bool recording READ isRecording NOTIFY recordingChanged)
    Q_PROPERTY(QString labelText READ labelText NOTIFY labelTextChanged)
    Q_PROPERTY(bool keyboardFocus READ hasKeyboardFocus NOTIFY keyboardFocusChanged)

public:
    explicit RecorderView(QQuickItem *parent = nullptr);

    Hotkey hotkey() const;
    // Replaces the combination shown; a recording in progress goes on.
    void setHotkey(const Hotkey &hotkey);
    bool isRecording() const;
    // "Press keys…" while recording, otherwise the combination in the platform's words, or
    // "None" without one.
    QString labelText() const;
    // It has the keyboard focus, given by Tab or Shift+Tab.
    bool hasKeyboardFocus() const;

signals:
    void hotkeyChanged();
    void recordingChanged();
    void labelTextChanged();
    void keyboardFocusChanged();
    // Once for every newly recorded combination.
    void recorded(const Hotkey &hotkey);
    // Once for every clearing by Backspace or Delete while recording.
    void cleared();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setRecording(bool recording);
    void finishRecording();
    void setKeyboardFocus(bool keyboardFocus);

    Hotkey m_hotkey;
    bool m_recording = false;
    bool m_keyboardFocus = false;
};
