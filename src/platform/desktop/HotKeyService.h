#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

// Identifies a registration to the event handler: a four-character signature and a number.
struct HotKeyId {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;

    friend bool operator==(const HotKeyId &, const HotKeyId &) = default;
};

// A registered system-wide hot key, as handed out by the service.
using HotKeyRef = std::uint64_t;

// Modifier bits of a registration (the Carbon event modifier constants).
namespace carbon {
inline constexpr std::uint32_t cmdKey = 0x100;
inline constexpr std::uint32_t shiftKey = 0x200;
inline constexpr std::uint32_t optionKey = 0x800;
inline constexpr std::uint32_t controlKey = 0x1000;
} // namespace carbon

// The system's hot-key service: an application installs an event handler, then registers key
// combinations given as a macOS virtual key code (kVK_ANSI_*) and a Carbon modifier mask. The
// handler is called, in the middle of the platform's event handling, once for every press of a
// registered combination.
class HotKeyService {
public:
    using EventHandler = std::function<void(HotKeyId)>;

    virtual ~HotKeyService() = default;

    // Adds a handler for hot-key presses; handlers are never removed.
    virtual void installEventHandler(EventHandler handler) = 0;
    // The reference of the new registration, or none when the system refuses it (unknown key,
    // a combination held by another application, no system to register with).
    virtual std::optional<HotKeyRef> registerEventHotKey(std::uint32_t keyCode,
                                                         std::uint32_t modifiers, HotKeyId id) = 0;
    virtual void unregisterEventHotKey(HotKeyRef ref) = 0;
    // Whether the service can give system-wide keys at all; false where every registration is
    // refused (no X server and no desktop portal to ask).
    virtual bool offersGlobalKeys() const { return true; }
};

// The service of the running GUI session: on a Wayland session the desktop portal's, when it
// offers global shortcuts; the X11 one when the application runs on an X server; otherwise one
// that refuses every registration. Looked up anew until a service is found, so asking before the
// application object exists does not fix the answer; the portal is asked once.
HotKeyService &systemHotKeyService();

} // namespace platform
