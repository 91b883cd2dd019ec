/*
 * Keeps the action-to-combination map in m_hotkeys, in step with the user defaults and the global
 * hot key. load fills the map and puts defaults where an entry is missing or unusable.
 * resetToDefault and clear both go through setHotkey, which updates the map, saves it and passes a
 * global combination on to the hot-key manager. actionsSharing and answeredHotkey settle which
 * action answers a combination held twice.
 */
#include "shortcuts/ShortcutsStore.h"

#include "platform/UserDefaults.h"
#include "shortcuts/GlobalHotKeyManager.h"
#include "shortcuts/HotkeyJson.h"
#include "shortcuts/UsableKey.h"

ShortcutsStore::ShortcutsStore(QObject *parent)
    : ShortcutsStore(platform::standardUserDefaults(), GlobalHotKeyManager::shared(), parent) {}

ShortcutsStore::ShortcutsStore(platform::UserDefaults &defaults, GlobalHotKeyManager &hotKeys,
                               QObject *parent)
    : QObject(parent), m_defaults(defaults), m_hotKeys(hotKeys) {
    load();
}

ShortcutsStore &ShortcutsStore::shared() {
    static ShortcutsStore store;
    return store;
}

const QMap<QString, Hotkey> &ShortcutsStore::hotkeys() const {
    return m_hotkeys;
}

Hotkey ShortcutsStore::hotkey(HotkeyAction action) const {
    return m_hotkeys.value(rawValue(action), defaultHotkey(action));
}

void ShortcutsStore::setEntry(const QString &name, const Hotkey &hotkey) {
    m_hotkeys.insert(name, hotkey);
    emit hotkeysChanged();
}

void ShortcutsStore::setHotkey(const Hotkey &hotkey, HotkeyAction action) {
    // hotkeysChanged goes out inside setEntry, before the save and the registration.
    setEntry(rawValue(action), hotkey);
    save();
    // Only this path registers; load just fills the map.
    if (action == HotkeyAction::globalNewStory)
        m_hotKeys.registerHotkey(hotkey);
}

void ShortcutsStore::resetToDefault(HotkeyAction action) {
    setHotkey(defaultHotkey(action), action);
}

void ShortcutsStore::clear(HotkeyAction action) {
    setHotkey(Hotkey{}, action);
}

QList<HotkeyAction> ShortcutsStore::actionsSharing(HotkeyAction action) const {
    const Hotkey own = hotkey(action);
    QList<HotkeyAction> sharing;
    for (const HotkeyAction other : allCases<HotkeyAction>()) {
        if (other != action && sameCombination(own, hotkey(other)))
            sharing << other;
    }
    return sharing;
}

Hotkey ShortcutsStore::answeredHotkey(HotkeyAction action) const {
    const QList<HotkeyAction> sharing = actionsSharing(action);
    // The list is in the actions' order, so its first item decides. With newStory and refresh both
    // on Ctrl+N, refresh finds newStory before it and answers nothing, while newStory finds only
    // refresh and keeps the combination.
    if (!sharing.isEmpty() && sharing.first() < action)
        return {};
    return hotkey(action);
}

void ShortcutsStore::save() {
    m_defaults.setData(defaultsKey, encodeHotkeys(m_hotkeys));
}

void ShortcutsStore::load() {
    const auto stored = m_defaults.data(defaultsKey);
    // Missing and undecodable data both lead to an empty map, which the loop below fills with
    // defaults.
    const auto decoded = stored ? decodeHotkeys(*stored) : std::nullopt;
    m_hotkeys = decoded.value_or(QMap<QString, Hotkey>());
    // An action without an entry, or whose stored key cannot be pressed, gets its default; a
    // cleared one stays cleared.
    for (const HotkeyAction action : allCases<HotkeyAction>()) {
        const auto stored = m_hotkeys.constFind(rawValue(action));
        // Modifiers with an empty key are neither cleared nor usable, so they are replaced too.
        if (stored == m_hotkeys.constEnd() || (!stored->isNone() && !isUsableKey(stored->key)))
            m_hotkeys.insert(rawValue(action), defaultHotkey(action));
    }
    emit hotkeysChanged();
}
