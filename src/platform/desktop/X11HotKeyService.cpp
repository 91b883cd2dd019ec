/*
 * Turns key combinations into passive key grabs on the X server and matching key presses into
 * handler calls. Registering translates the key code to a keysym and then to keycodes, grabs each
 * of them on every root window, and records the result in m_grabs under a new reference. The
 * native event filter looks presses up in that map and passes the registration's id to the
 * handlers. Unregistering uses the same record to release exactly what was grabbed.
 */
#include "platform/desktop/X11HotKeyService.h"

#include "platform/desktop/AnsiKeyCodes.h"

#include <QCoreApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace platform {
namespace {

// Caps Lock and Num Lock change the modifier state of a press; each grab is made for all four
// combinations of them so that the hot key works whatever they are.
constexpr std::array<std::uint16_t, 4> lockVariants{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// The modifiers that tell one hot key from another. Caps Lock and Num Lock are left out, so their
// state does not affect the comparison in nativeEventFilter().
constexpr std::uint16_t relevantModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

struct FreeDeleter {
    void operator()(void *pointer) const { std::free(pointer); }
};

} // namespace

X11HotKeyService::X11HotKeyService(xcb_connection_t *connection, QObject *parent)
    : QObject(parent), m_connection(connection), m_symbols(xcb_key_symbols_alloc(connection)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeyService::~X11HotKeyService() {
    xcb_key_symbols_free(m_symbols);
}

void X11HotKeyService::installEventHandler(EventHandler handler) {
    m_handlers.push_back(std::move(handler));
}

// Command with shift, for example, becomes XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, which is 4 |
// 1 = 5.
std::uint16_t X11HotKeyService::xModifiers(std::uint32_t carbonModifiers) {
    std::uint16_t mask = 0;
    if (carbonModifiers & carbon::cmdKey)
        mask |= XCB_MOD_MASK_CONTROL;
    if (carbonModifiers & carbon::optionKey)
        mask |= XCB_MOD_MASK_1;
    if (carbonModifiers & carbon::controlKey)
        mask |= XCB_MOD_MASK_4;
    if (carbonModifiers & carbon::shiftKey)
        mask |= XCB_MOD_MASK_SHIFT;
    return mask;
}

std::optional<std::uint32_t> X11HotKeyService::keysym(std::uint32_t virtualKeyCode) {
    // The keysyms of the printable ASCII characters are their character codes.
    const auto found = std::find_if(ansiKeys.begin(), ansiKeys.end(),
                                    [&](const AnsiKey &key) { return key.code == virtualKeyCode; });
    if (found == ansiKeys.end())
        return std::nullopt;
    // Going through unsigned char keeps a negative char from being sign-extended; 'n' gives keysym
    // 0x6e.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(found->character));
}

std::vector<std::uint32_t> X11HotKeyService::rootWindows() const {
    std::vector<std::uint32_t> roots;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem;
         xcb_screen_next(&it))
        roots.push_back(it.data->root);
    return roots;
}

std::optional<HotKeyRef>
X11HotKeyService::registerEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyId id) {
    const auto sym = keysym(keyCode);
    if (!sym)
        return std::nullopt;

    Grab grab;
    grab.modifiers = xModifiers(modifiers);
    grab.id = id;
    const std::unique_ptr<xcb_keycode_t, FreeDeleter> keycodes(
        xcb_key_symbols_get_keycode(m_symbols, *sym));
    // The list ends with XCB_NO_SYMBOL and may be null when no key carries the keysym. Several
    // keys can carry the same one, and all of them are kept.
    for (const xcb_keycode_t *code = keycodes.get(); code && *code != XCB_NO_SYMBOL; ++code)
        grab.keycodes.push_back(*code);
    if (grab.keycodes.empty())
        return std::nullopt;

    // All grabs are sent before the first answer is awaited, which saves a round trip for each.
    // One root and two keycodes make 1 * 2 * 4 = 8 requests.
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint32_t root : rootWindows()) {
        for (const xcb_keycode_t code : grab.keycodes) {
            for (const std::uint16_t lock : lockVariants) {
                // The asynchronous modes keep keyboard and pointer events flowing while the grab
                // is active; a synchronous one would freeze them until the client allowed more.
                cookies.push_back(xcb_grab_key_checked(m_connection, 1, root, grab.modifiers | lock,
                                                       code, XCB_GRAB_MODE_ASYNC,
                                                       XCB_GRAB_MODE_ASYNC));
            }
        }
    }
    bool refused = false;
    // The loop goes on after a refusal so that each cookie's error is collected and freed.
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        // Some variants may have been granted before another was refused; these are released so
        // that a failed registration holds no key.
        ungrab(grab);
        return std::nullopt;
    }

    // References count up and are not handed out again after unregistering, so an old one finds
    // nothing in m_grabs and is ignored.
    const HotKeyRef ref = m_nextRef++;
    m_grabs.emplace(ref, std::move(grab));
    return ref;
}

void X11HotKeyService::unregisterEventHotKey(HotKeyRef ref) {
    const auto found = m_grabs.find(ref);
    if (found == m_grabs.end())
        return;
    ungrab(found->second);
    m_grabs.erase(found);
}

void X11HotKeyService::ungrab(const Grab &grab) {
    // Ungrabbing a variant this client does not hold is harmless: the server ignores it.
    for (const std::uint32_t root : rootWindows()) {
        for (const xcb_keycode_t code : grab.keycodes) {
            for (const std::uint16_t lock : lockVariants)
                xcb_ungrab_key(m_connection, code, root, grab.modifiers | lock);
        }
    }
    // The ungrab requests are merely buffered by xcb; without the flush the keys could stay
    // grabbed until something else is sent.
    xcb_flush(m_connection);
}

bool X11HotKeyService::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    const auto *press = static_cast<const xcb_key_press_event_t *>(message);
    // Control held with Caps Lock and Num Lock on arrives as 0x16; masked with 0x4d it leaves
    // 0x04, the plain Control of the grab.
    const std::uint16_t held = press->state & relevantModifiers;
    for (const auto &[ref, grab] : m_grabs) {
        if (grab.modifiers != held)
            continue;
        if (std::find(grab.keycodes.begin(), grab.keycodes.end(), press->detail) ==
            grab.keycodes.end())
            continue;
        // A handler may register or unregister keys; work on copies.
        const HotKeyId id = grab.id;
        const auto handlers = m_handlers;
        for (const auto &handler : handlers)
            handler(id);
        // Leaving at once is required: a handler may have erased this entry, so the loop must not
        // advance from it. Returning true also keeps the press from Qt's own handling.
        return true;
    }
    return false;
}

} // namespace platform
