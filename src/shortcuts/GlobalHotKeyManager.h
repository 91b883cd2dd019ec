#pragma once

#include "shortcuts/Hotkey.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The one system-wide hot key (the combination of globalNewStory). Each press runs `onFire` on
// the GUI thread's queue, never inside the platform's event handling.
class GlobalHotKeyManager {
public:
    static GlobalHotKeyManager &shared();

    std::function<void()> onFire;

    // Drops the current hot key, then registers `hotkey` when its key is in the key table and it
    // holds at least one modifier. A refusal by the system leaves no hot key, silently.
    void registerHotkey(const Hotkey &hotkey); // `register` is a C++ keyword
    bool isRegistered() const;

    // The macOS virtual key code of a key (looked up lower-cased), or none.
    static std::optional<std::uint32_t> keyCode(const QString &key);
    // The Carbon modifier mask: cmdKey 0x100, shiftKey 0x200, optionKey 0x800, controlKey 0x1000.
    static std::uint32_t modifierMask(const Hotkey &hotkey);

    // members are the implementer's
};
