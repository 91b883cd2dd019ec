#pragma once

#include "platform/desktop/HotKeyService.h"
#include "shortcuts/Hotkey.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The one system-wide hot key (the combination of globalNewStory). Each press runs `onFire` on
// the GUI thread's queue, never inside the platform's event handling.
class GlobalHotKeyManager {
public:
    // Over the hot-key service of the running session, looked up at each registration.
    GlobalHotKeyManager();
    // Over the given service, which must outlive the manager.
    explicit GlobalHotKeyManager(platform::HotKeyService &service);
    GlobalHotKeyManager(const GlobalHotKeyManager &) = delete;
    GlobalHotKeyManager &operator=(const GlobalHotKeyManager &) = delete;

    static GlobalHotKeyManager &shared();

    // Every registration carries signature 'LBHK' and id 1.
    static constexpr platform::HotKeyId hotKeyId{0x4C42484B, 1};

    std::function<void()> onFire;

    // Drops the current hot key, then registers `hotkey` when its key is in the key table and it
    // holds at least one modifier. A refusal by the system leaves no hot key, silently.
    void registerHotkey(const Hotkey &hotkey); // `register` is a C++ keyword
    bool isRegistered() const;
    // The reference of the registered hot key; none when no hot key is registered.
    std::optional<platform::HotKeyRef> ref() const;
    // Whether the event handler was installed; it is installed at most once and never removed.
    bool handlerInstalled() const;
    // Whether the system can give a system-wide hot key at all (no X server and no desktop
    // portal: it cannot, and every registration is refused).
    bool offersGlobalKeys() const;

    // The macOS virtual key code of a key (looked up lower-cased), or none.
    static std::optional<std::uint32_t> keyCode(const QString &key);
    // The Carbon modifier mask: cmdKey 0x100, shiftKey 0x200, optionKey 0x800, controlKey 0x1000.
    static std::uint32_t modifierMask(const Hotkey &hotkey);

private:
    platform::HotKeyService &service() const;
    // Called by the service inside its event handling: queues onFire and returns at once.
    void hotKeyEventHandler();

    platform::HotKeyService *m_service = nullptr;
    std::optional<platform::HotKeyRef> m_ref;
    bool m_handlerInstalled = false;
    // The receiver of the queued presses: a press queued before the manager is destroyed is
    // dropped with it.
    QObject m_queue;
};
