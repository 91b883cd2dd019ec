/*
 * Reads the colours of an XEmbed tray from the X server and signals when they may have changed.
 * The constructor finds the tray's owner window and asks for its property events; a native event
 * filter then watches for a new tray, new colours, and our windows being docked, moved or mapped.
 * colorsAround() stores nothing: it reads the colour property and captures the pixels around the
 * icon on each call. m_owner and m_docked decide which events matter, and signals are queued to
 * the event loop.
 */
#include "platform/desktop/X11TrayColorsWatcher.h"

#include "platform/desktop/X11Basics.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtEndian>

#include <bit>
#include <cstring>
#include <vector>

namespace platform {
namespace {

using x11::Owned;

// Steps through the server's screens. If there are no more than `screen` of them the iterator runs
// out and XCB_NONE is returned, which makes background() give up.
xcb_window_t rootOf(xcb_connection_t *connection, int screen) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem && i < screen; ++i)
        xcb_screen_next(&it);
    return it.rem ? it.data->root : static_cast<xcb_window_t>(XCB_NONE);
}

// The result points into the connection's setup data, so it must not be freed and is valid no
// longer than the connection.
const xcb_visualtype_t *visualType(xcb_connection_t *connection, xcb_visualid_t visual) {
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
         screen.rem; xcb_screen_next(&screen)) {
        for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(screen.data);
             depth.rem; xcb_depth_next(&depth)) {
            for (xcb_visualtype_iterator_t type = xcb_depth_visuals_iterator(depth.data); type.rem;
                 xcb_visualtype_next(&type)) {
                if (type.data->visual_id == visual)
                    return type.data;
            }
        }
    }
    return nullptr;
}

// The depth alone does not tell the storage size: depth 24 is commonly kept in 32 bits. An unknown
// depth gives 0, which imageOf() rejects.
int bitsPerPixel(xcb_connection_t *connection, std::uint8_t depth) {
    const xcb_setup_t *setup = xcb_get_setup(connection);
    for (xcb_format_iterator_t format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
         xcb_format_next(&format)) {
        if (format.data->depth == depth)
            return format.data->bits_per_pixel;
    }
    return 0;
}

// One colour component of `pixel` under `mask`, scaled to 0 .. 255.
int component(std::uint32_t pixel, std::uint32_t mask) {
    // An empty mask has no lowest bit to shift to and would make the divisor below zero.
    if (mask == 0)
        return 0;
    // For mask 0xf800 the shift is 11 and the largest value 31, so a full component gives 31 * 255
    // / 31 = 255 and a value of 16 gives 131.
    const int shift = std::countr_zero(mask);
    const std::uint32_t largest = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / largest);
}

// A true-colour image of 32 bits a pixel, as the X servers of today keep depths 24 and 32;
// a null image for anything else.
QImage imageOf(xcb_connection_t *connection, const xcb_get_image_reply_t &reply, int width,
               int height) {
    const xcb_visualtype_t *visual = visualType(connection, reply.visual);
    if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR ||
        bitsPerPixel(connection, reply.depth) != 32)
        return {};
    const std::uint8_t *data = xcb_get_image_data(&reply);
    const int length = xcb_get_image_data_length(&reply);
    // A reply shorter than four bytes a pixel would make the copy below read past its end.
    if (length < width * height * 4)
        return {};
    // True when the server's byte order differs from this machine's; each pixel then has to be
    // swapped before the masks fit.
    const bool swapped =
        (xcb_get_setup(connection)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST) !=
        (QSysInfo::ByteOrder == QSysInfo::BigEndian);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            // Rows of 32-bit pixels need no padding, so the offset follows from the width: in an
            // image 10 wide, pixel (3, 2) starts at (2 * 10 + 3) * 4 = 92. Copying avoids any
            // demand on the data's alignment.
            std::memcpy(&pixel, data + (y * width + x) * 4, sizeof pixel);
            if (swapped)
                pixel = qbswap(pixel);
            line[x] = qRgb(component(pixel, visual->red_mask), component(pixel, visual->green_mask),
                           component(pixel, visual->blue_mask));
        }
    }
    return image;
}

// The windows under `point` (root coordinates), from the root down to the topmost deepest one.
std::vector<xcb_window_t> windowsAt(xcb_connection_t *connection, xcb_window_t root,
                                    const QPoint &point) {
    std::vector<xcb_window_t> chain{root};
    // Each level costs a round trip to the server, so the descent is limited to 16 windows, the
    // root included.
    constexpr int deepest = 16;
    while (chain.size() < deepest) {
        // Besides the coordinates, the reply names the mapped child of the destination window that
        // contains the point, and that child is the next step down.
        const Owned<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
            connection,
            xcb_translate_coordinates(connection, root, chain.back(),
                                      static_cast<std::int16_t>(point.x()),
                                      static_cast<std::int16_t>(point.y())),
            nullptr));
        if (!reply || reply->child == XCB_NONE)
            break;
        chain.push_back(reply->child);
    }
    return chain;
}

// Where `window` is, in root coordinates; empty when the server does not say.
QRect rootGeometry(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window) {
    // Both requests go out before either reply is read, so the two answers cost one wait.
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection, window);
    const xcb_translate_coordinates_cookie_t originCookie =
        xcb_translate_coordinates(connection, window, root, 0, 0);
    const Owned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    const Owned<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(connection, originCookie, nullptr));
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

} // namespace

X11TrayColorsWatcher::X11TrayColorsWatcher(xcb_connection_t *connection, QObject *parent)
    : TrayColorsWatcher(parent), m_connection(connection),
      m_root(rootOf(connection, x11::screenNumber())),
      m_selection(x11::internAtom(connection, x11::traySelectionName())),
      m_manager(x11::internAtom(connection, "MANAGER")),
      m_colors(x11::internAtom(connection, "_NET_SYSTEM_TRAY_COLORS")) {
    // Needs m_selection, which the initialisers have already interned. The filter is installed
    // after it, when the members it compares against are set.
    watchOwner();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11TrayColorsWatcher::~X11TrayColorsWatcher() {
    // The application object may already be gone when the watcher is destroyed.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

void X11TrayColorsWatcher::watchOwner() {
    if (m_selection == XCB_ATOM_NONE)
        return;
    const Owned<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr));
    // Overwritten on each call, also with XCB_NONE when no tray owns the selection, so
    // foreground() does not go on asking a former owner.
    m_owner = reply ? reply->owner : static_cast<xcb_window_t>(XCB_NONE);
    if (m_owner == XCB_NONE)
        return;
    // Our connection's mask on the tray's window is one for the whole GUI: the toolkit's own
    // tray tracking selects structure events on it, and a mask replaces the one before.
    const Owned<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, m_owner), nullptr));
    if (!attributes || (attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE))
        return;
    // Adds the property bit to what is already selected; setting it alone would cut the toolkit
    // off from its structure events.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_owner, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

TrayColors X11TrayColorsWatcher::colorsAround(const QRect &icon) const {
    return {foreground(), background(icon)};
}

std::optional<QColor> X11TrayColorsWatcher::foreground() const {
    if (m_owner == XCB_NONE || m_colors == XCB_ATOM_NONE)
        return std::nullopt;
    constexpr std::uint32_t components = 12;
    const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, m_owner, m_colors, XCB_ATOM_CARDINAL, 0, components),
        nullptr));
    // A window without the property answers with format 0, so this also covers a tray that states
    // no colours.
    if (!reply || reply->format != 32)
        return std::nullopt;
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: twelve 32-bit values are 48 bytes, and 48 / 4 = 12. A shorter
    // property is turned down by trayForegroundOf().
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return trayForegroundOf(std::vector<std::uint32_t>(values, values + count));
}

std::optional<QColor> X11TrayColorsWatcher::background(const QRect &icon) const {
    if (m_root == XCB_NONE || icon.isEmpty())
        return std::nullopt;
    // The icon's window is the deepest under its centre; the first window above it that is
    // larger than the icon is the tray (or its dock) whose pixels surround it. The root, the
    // desktop outside any tray, does not count.
    const std::vector<xcb_window_t> chain = windowsAt(m_connection, m_root, icon.center());
    // Starts one above the deepest window and stops before the root at index 0. A chain of four
    // visits 2 and then 1; a chain of just the root visits nothing.
    for (std::size_t i = chain.size() - 1; i-- > 1;) {
        const QRect window = rootGeometry(m_connection, m_root, chain[i]);
        // A window that fits inside the icon is a mere wrapper and shows nothing of the tray
        // around it.
        if (window.isEmpty() || icon.contains(window))
            continue;
        // As far around the icon as it is high, within the window.
        const int margin = icon.height();
        // A 24 x 24 icon at (100, 1004) in an 800 x 32 panel at (0, 1000) gives margin 24 and,
        // after clipping, an area of 72 x 32 at (76, 1000). In the window's own coordinates, which
        // the image request needs, that is (76, 0).
        const QRect area = icon.adjusted(-margin, -margin, margin, margin) & window;
        const QRect local = area.translated(-window.topLeft());
        const Owned<xcb_get_image_reply_t> reply(
            xcb_get_image_reply(m_connection,
                                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, chain[i],
                                              static_cast<std::int16_t>(local.x()),
                                              static_cast<std::int16_t>(local.y()),
                                              static_cast<std::uint16_t>(local.width()),
                                              static_cast<std::uint16_t>(local.height()), ~0U),
                                nullptr));
        // When the server returns no image for this window, or one that imageOf() cannot read, the
        // next window outwards is tried.
        if (!reply)
            continue;
        const QImage image = imageOf(m_connection, *reply, area.width(), area.height());
        if (image.isNull())
            continue;
        // The icon is moved into the image's coordinates so that its own pixels are left out; in
        // the example above it lies at (24, 4).
        if (const auto colour = backgroundAround(image, icon.translated(-area.topLeft())))
            return colour;
    }
    return std::nullopt;
}

// Queued, so that slots, which may well call colorsAround() and wait for replies, run from the
// event loop and not inside the native event filter.
void X11TrayColorsWatcher::announceChange() {
    QMetaObject::invokeMethod(this, &TrayColorsWatcher::changed, Qt::QueuedConnection);
}

void X11TrayColorsWatcher::rewatchAndAnnounce() {
    // Requests are fine inside the event handling, but no replies: from the loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The owner is renewed before the signal, so a slot that asks for the colours reads
            // them from the new tray.
            watchOwner();
            emit changed();
        },
        Qt::QueuedConnection);
}

bool X11TrayColorsWatcher::nativeEventFilter(const QByteArray &eventType, void *message,
                                             qintptr *) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client with SendEvent, as MANAGER messages are;
    // without masking it off they would not match their case.
    switch (event->response_type & ~0x80) {
    case XCB_CLIENT_MESSAGE: {
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        // A new selection owner announces itself with MANAGER and puts the selection's atom in the
        // second data word. Managers of other selections are ignored.
        if (m_manager != XCB_ATOM_NONE && client->type == m_manager && client->format == 32 &&
            client->data.data32[1] == m_selection)
            rewatchAndAnnounce();
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto *property = static_cast<const xcb_property_notify_event_t *>(message);
        if (property->window == m_owner && property->atom == m_colors)
            announceChange();
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto *reparent = static_cast<const xcb_reparent_notify_event_t *>(message);
        // A parent other than the root counts as docked; going back to the root ends that, and the
        // window's later moves are no longer reported.
        if (reparent->parent == m_root) {
            m_docked.remove(reparent->window);
        } else {
            // Docked after the toolkit chose its mask on the tray: ours is added again.
            m_docked.insert(reparent->window);
            rewatchAndAnnounce();
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto *configure = static_cast<const xcb_configure_notify_event_t *>(message);
        // Moves of windows that are not docked say nothing about the tray and are passed over.
        if (m_docked.contains(configure->window))
            announceChange();
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto *map = static_cast<const xcb_map_notify_event_t *>(message);
        if (m_docked.contains(map->window))
            announceChange();
        break;
    }
    case XCB_DESTROY_NOTIFY:
        // Window ids can be used again, so a destroyed one must not remain in the set and make a
        // later window look docked.
        m_docked.remove(static_cast<const xcb_destroy_notify_event_t *>(message)->window);
        break;
    default:
        break;
    }
    // The toolkit handles every one of these events too; this only adds a signal.
    return false;
}

} // namespace platform
