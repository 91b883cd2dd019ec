#pragma once

#include "shortcuts/Hotkey.h"

class GlobalHotKeyManager;
namespace platform {
class UserDefaults;
}

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

// The user's key combinations for the six actions, kept in the user defaults as JSON data under
// "hotkeys.v1". Read once at creation; written after every change. An action may have no
// combination (cleared, stored as an empty key without modifiers), and two actions may hold the
// same one: the first of them in the actions' order answers it.
class ShortcutsStore : public QObject {
    Q_OBJECT

public:
    // Reads the stored map (`load`) and never writes during construction.
    explicit ShortcutsStore(QObject *parent = nullptr);
    // Over the given user defaults and hot-key manager, which must outlive the store.
    ShortcutsStore(platform::UserDefaults &defaults, GlobalHotKeyManager &hotKeys,
                   QObject *parent = nullptr);

    static ShortcutsStore &shared();

    static inline const QString defaultsKey = QStringLiteral("hotkeys.v1");

    const QMap<QString, Hotkey> &hotkeys() const;
    Hotkey hotkey(HotkeyAction action) const;
    void setHotkey(const Hotkey &hotkey, HotkeyAction action);
    void resetToDefault(HotkeyAction action);
    // Leaves the action without a combination; the global hot key is then unregistered.
    void clear(HotkeyAction action);
    // The other actions holding the same combination as `action`, in the actions' order.
    QList<HotkeyAction> actionsSharing(HotkeyAction action) const;
    // The combination the action answers to: its own, or none when an action before it in the
    // actions' order holds the same one.
    Hotkey answeredHotkey(HotkeyAction action) const;
    void save();
    void load();

signals:
    void hotkeysChanged();

private:
    void setEntry(const QString &name, const Hotkey &hotkey);

    platform::UserDefaults &m_defaults;
    GlobalHotKeyManager &m_hotKeys;
    QMap<QString, Hotkey> m_hotkeys;
};
