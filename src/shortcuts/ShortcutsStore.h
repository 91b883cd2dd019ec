#pragma once

#include "shortcuts/Hotkey.h"

class GlobalHotKeyManager;
namespace platform {
class UserDefaults;
}

#include <QMap>
#include <QObject>
#include <QString>

// The user's key combinations for the six actions, kept in the user defaults as JSON data under
// "hotkeys.v1". Read once at creation; written after every change.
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
