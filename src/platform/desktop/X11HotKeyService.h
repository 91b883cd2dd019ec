#pragma once

#include "platform/desktop/HotKeyService.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <xcb/xcb_keysyms.h>

#include <map>
#include <vector>

namespace platform {

// Hot keys on an X server: each registration grabs its key on every root window, once for each
// combination of the Caps Lock and Num Lock states, and presses are picked out of the xcb event
// stream by a native event filter on the GUI thread.
//
// Virtual key codes are translated through the ANSI key table to X keysyms and then to the
// server's keycodes; the Carbon modifier bits map to ControlMask (command), Mod1Mask (option),
// Mod4Mask (control) and ShiftMask (shift). A grab the server refuses (BadAccess: another client
// holds the key) is a refusal, and no variant of it is kept.
//
// The service never talks to the server from its destructor: it is owned by the application
// object, whose connection may already be closed by then, and the server drops the grabs of a
// closed connection itself.
class X11HotKeyService final : public QObject,
                               public HotKeyService,
                               private QAbstractNativeEventFilter {
public:
    X11HotKeyService(xcb_connection_t *connection, QObject *parent = nullptr);
    ~X11HotKeyService() override;

    void installEventHandler(EventHandler handler) override;
    std::optional<HotKeyRef> registerEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                                 HotKeyId id) override;
    void unregisterEventHotKey(HotKeyRef ref) override;

    // The X modifier mask of a Carbon modifier mask (bits other than the four are ignored).
    static std::uint16_t xModifiers(std::uint32_t carbonModifiers);
    // The X keysym of a macOS virtual key code of the ANSI table, or none.
    static std::optional<std::uint32_t> keysym(std::uint32_t virtualKeyCode);

private:
    struct Grab {
        std::vector<std::uint8_t> keycodes;
        std::uint16_t modifiers = 0;
        HotKeyId id;
    };

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    std::vector<std::uint32_t> rootWindows() const;
    void ungrab(const Grab &grab);

    xcb_connection_t *m_connection;
    xcb_key_symbols_t *m_symbols;
    std::vector<EventHandler> m_handlers;
    std::map<HotKeyRef, Grab> m_grabs;
    HotKeyRef m_nextRef = 1;
};

} // namespace platform
