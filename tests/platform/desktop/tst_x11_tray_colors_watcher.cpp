// The XEmbed tray's colours on a real X server, with the test's own client standing in for the
// panel: a tray strip that owns the tray selection, an icon docked in it, the colour property set
// on it later, and a second tray that takes over.

#include "platform/desktop/X11TrayColorsWatcher.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

using platform::TrayColors;
using platform::X11TrayColorsWatcher;

namespace {

constexpr int waitMs = 20000;
const QRect strip(0, 0, 400, 32);
const QRect icon(300, 4, 24, 24);

xcb_connection_t *guiConnection() {
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

std::uint32_t pixelOf(const QColor &colour) {
    return colour.rgb() & 0xffffff;
}

} // namespace

// A panel's tray: its own connection, a strip that owns the selection and an icon window in it.
class StandInTray {
public:
    explicit StandInTray(const QColor &background) : m_connection(xcb_connect(nullptr, nullptr)) {
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_strip = window(m_screen->root, strip, background);
        window(m_strip, icon, Qt::white);
        xcb_map_subwindows(m_connection, m_strip);
        xcb_map_window(m_connection, m_strip);
        takeSelection(m_strip);
    }
    ~StandInTray() { xcb_disconnect(m_connection); }
    StandInTray(const StandInTray &) = delete;
    StandInTray &operator=(const StandInTray &) = delete;

    xcb_window_t owner() const { return m_strip; }

    void setColours(const QColor &colour) {
        std::vector<std::uint32_t> components;
        for (int i = 0; i < 4; ++i)
            components.insert(components.end(), {colour.rgba64().red(), colour.rgba64().green(),
                                                 colour.rgba64().blue()});
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_strip,
                            atom("_NET_SYSTEM_TRAY_COLORS"), XCB_ATOM_CARDINAL, 32,
                            static_cast<std::uint32_t>(components.size()), components.data());
        sync();
    }

private:
    xcb_window_t window(xcb_window_t parent, const QRect &rect, const QColor &background) {
        const xcb_window_t id = xcb_generate_id(m_connection);
        const std::uint32_t values[] = {pixelOf(background), 1};
        xcb_create_window(
            m_connection, XCB_COPY_FROM_PARENT, id, parent, static_cast<std::int16_t>(rect.x()),
            static_cast<std::int16_t>(rect.y()), static_cast<std::uint16_t>(rect.width()),
            static_cast<std::uint16_t>(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
            m_screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        return id;
    }

    void takeSelection(xcb_window_t owner) {
        const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S0");
        xcb_set_selection_owner(m_connection, owner, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t message = {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_screen->root;
        message.type = atom("MANAGER");
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = selection;
        message.data.data32[2] = owner;
        xcb_send_event(m_connection, 0, m_screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        sync();
    }

    xcb_atom_t atom(const QByteArray &name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(name.size()),
                            name.constData()),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    // Everything asked so far is done once the server answers a question.
    void sync() {
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t *m_connection;
    xcb_screen_t *m_screen = nullptr;
    xcb_window_t m_strip = XCB_NONE;
};

class X11TrayColorsWatcherTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!guiConnection())
            QSKIP("needs an X server (the test runs under xvfb-run)");
    }

    void theBackgroundAroundTheIcon_data() {
        QTest::addColumn<QColor>("background");
        QTest::newRow("dark") << QColor(0x20, 0x20, 0x20);
        QTest::newRow("light") << QColor(0xe8, 0xe8, 0xe8);
        QTest::newRow("saturated") << QColor(0x1e, 0x3a, 0x5f);
    }
    void theBackgroundAroundTheIcon() {
        QFETCH(QColor, background);
        const StandInTray tray(background);
        const X11TrayColorsWatcher watcher(guiConnection());
        const TrayColors colours = watcher.colorsAround(icon);
        QVERIFY(colours.background);
        QCOMPARE(colours.background->rgb(), background.rgb());
        QVERIFY(!colours.foreground);
        // Where no window of a tray is, nothing is known.
        QVERIFY(!watcher.colorsAround(QRect(600, 600, 24, 24)).background);
    }

    // The tray names its colour after the icon is docked: the watcher hears of it and reads it.
    void theColourTheTraySetsLater() {
        StandInTray tray(QColor(0x20, 0x20, 0x20));
        // The toolkit's own tray tracking has its structure events selected on the tray.
        const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(guiConnection(), tray.owner(), XCB_CW_EVENT_MASK, &structure);
        const X11TrayColorsWatcher watcher(guiConnection());
        QSignalSpy changed(&watcher, &platform::TrayColorsWatcher::changed);

        const QColor amber(0xff, 0xb0, 0x00);
        tray.setColours(amber);
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), waitMs);
        const TrayColors colours = watcher.colorsAround(icon);
        QVERIFY(colours.foreground);
        QCOMPARE(colours.foreground->rgb(), amber.rgb());

        // The toolkit's selection is kept beside the watcher's.
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            guiConnection(), xcb_get_window_attributes(guiConnection(), tray.owner()), nullptr);
        QVERIFY(attributes);
        const std::uint32_t mask = attributes->your_event_mask;
        std::free(attributes);
        QVERIFY(mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        QVERIFY(mask & XCB_EVENT_MASK_PROPERTY_CHANGE);
    }

    // A tray that replaces the first is watched in its place.
    void aNewTrayTakesOver() {
        StandInTray first(QColor(0x20, 0x20, 0x20));
        const X11TrayColorsWatcher watcher(guiConnection());
        QSignalSpy changed(&watcher, &platform::TrayColorsWatcher::changed);

        // Started later, it takes the selection and says so, as the protocol asks.
        StandInTray second(QColor(0xe8, 0xe8, 0xe8));
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), waitMs);
        changed.clear();
        const QColor ink(0x2e, 0x34, 0x36);
        second.setColours(ink);
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), waitMs);
        QCOMPARE(watcher.colorsAround(icon).foreground->rgb(), ink.rgb());
        QCOMPARE(watcher.colorsAround(icon).background->rgb(), QColor(0xe8, 0xe8, 0xe8).rgb());
    }
};

QTEST_MAIN(X11TrayColorsWatcherTest)
#include "tst_x11_tray_colors_watcher.moc"
