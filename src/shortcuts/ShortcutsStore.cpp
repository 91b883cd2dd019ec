#include "shortcuts/ShortcutsStore.h"

#include "platform/UserDefaults.h"
#include "shortcuts/GlobalHotKeyManager.h"
#include "shortcuts/HotkeyJson.h"
#include "shortcuts/UsableKey.h"

ShortcutsStore::ShortcutsStore(QObject *parent)
    : ShortcutsStore(platform::standardUserDefaults(), GlobalHotKeyManager::shared(), parent) {}

ShortcutsStore::ShortcutsStore(platform::UserDefaults &defaults, GlobalHotKeyManager &hotKeys,
                               QObject *parent)
    : QObject(parent), defaults_(defaults), hotKeys_(hotKeys) {
    load();
}

ShortcutsStore &ShortcutsStore::shared() {
    static ShortcutsStore store;
    return store;
}

const QMap<QString, Hotkey> &ShortcutsStore::hotkeys() const {
    return hotkeys_;
}

Hotkey ShortcutsStore::hotkey(HotkeyAction action) const {
    return hotkeys_.value(rawValue(action), defaultHotkey(action));
}

void ShortcutsStore::setEntry(const QString &name, const Hotkey &hotkey) {
    hotkeys_.insert(name, hotkey);
    emit hotkeysChanged();
}

void ShortcutsStore::setHotkey(const Hotkey &hotkey, HotkeyAction action) {
    setEntry(rawValue(action), hotkey);
    save();
    if (action == HotkeyAction::globalNewStory)
        hotKeys_.registerHotkey(hotkey);
}

void ShortcutsStore::resetToDefault(HotkeyAction action) {
    setHotkey(defaultHotkey(action), action);
}

void ShortcutsStore::save() {
    defaults_.setData(defaultsKey, encodeHotkeys(hotkeys_));
}

void ShortcutsStore::load() {
    const auto stored = defaults_.data(defaultsKey);
    const auto decoded = stored ? decodeHotkeys(*stored) : std::nullopt;
    hotkeys_ = decoded.value_or(QMap<QString, Hotkey>());
    // An action without an entry, or whose stored key cannot be pressed, gets its default.
    for (const HotkeyAction action : allCases<HotkeyAction>()) {
        const auto stored = hotkeys_.constFind(rawValue(action));
        if (stored == hotkeys_.constEnd() || !isUsableKey(stored->key))
            hotkeys_.insert(rawValue(action), defaultHotkey(action));
    }
    emit hotkeysChanged();
}

Hotkey ShortcutsStore::hotkeyFor(const QString &action) const {
    if (const auto known = fromRawValue<HotkeyAction>(action))
        return hotkey(*known);
    return hotkeys_.value(action);
}

void ShortcutsStore::setHotkeyFor(const QString &action, const Hotkey &hotkey) {
    if (const auto known = fromRawValue<HotkeyAction>(action))
        setHotkey(hotkey, *known);
}

void ShortcutsStore::resetToDefaultFor(const QString &action) {
    if (const auto known = fromRawValue<HotkeyAction>(action))
        resetToDefault(*known);
}
