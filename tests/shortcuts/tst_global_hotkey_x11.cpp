// The system-wide hot key on a real X server (run under Xvfb), pressed with xdotool.

#include "platform/desktop/X11HotKeyService.h"
#include "shortcuts/GlobalHotKeyManager.h"
#include "support/Patience.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace {

xcb_connection_t *qtConnection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Another X client, holding keys of its own.
class OtherClient {
public:
    OtherClient() : m_connection(xcb_connect(nullptr, nullptr)) {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~OtherClient() { xcb_disconnect(m_connection); }

    bool connected() const { return !xcb_connection_has_error(m_connection); }

    xcb_keycode_t keycode(xcb_keysym_t keysym) const {
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        return code;
    }

    // Whether the server let this client grab the key with exactly these modifiers.
    bool grab(xcb_keycode_t code, std::uint16_t modifiers) {
        xcb_generic_error_t *error = xcb_request_check(
            m_connection, xcb_grab_key_checked(m_connection, 1, m_root, modifiers, code,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }

    // Whether a key press has reached this client (waits for it).
    bool receivedKeyPress() {
        bool received = false;
        const auto poll = [&] {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                received = received || (event->response_type & ~0x80) == XCB_KEY_PRESS;
                std::free(event);
            }
            return received;
        };
        return QTest::qWaitFor(poll, testsupport::patienceMs);
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
};

constexpr std::uint16_t ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

// Sees every key press before the hot-key service's filter does, and marks the time until the
// events it queues now are processed.
class PressWatcher final : public QAbstractNativeEventFilter {
public:
    bool insideEventHandling = false;

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & ~0x80) == XCB_KEY_PRESS) {
            insideEventHandling = true;
            QMetaObject::invokeMethod(
                qApp, [this] { insideEventHandling = false; }, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

class TestGlobalHotKeyX11 : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GlobalHotKeyManager> m_manager;
    int m_fired = 0;
    // A second hot key, Ctrl+Alt+Shift+0, whose presses are counted through the same queue as
    // onFire: once a sentinel press is counted, every press sent before it has been handled.
    std::unique_ptr<platform::X11HotKeyService> m_sentinel;
    int m_sentinelPresses = 0;

    static void press(const char *combination) {
        QCOMPARE(QProcess::execute(u"xdotool"_qs, {u"key"_qs, QString::fromLatin1(combination)}),
                 0);
    }

    // Presses a combination, then the sentinel, and returns once both have been handled.
    void pressAndSettle(const char *combination) {
        const int expected = m_sentinelPresses + 1;
        press(combination);
        press("ctrl+alt+shift+0");
        QTRY_COMPARE_WITH_TIMEOUT(m_sentinelPresses, expected, testsupport::patienceMs);
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_qs);
        QVERIFY(qtConnection());
        m_sentinel = std::make_unique<platform::X11HotKeyService>(qtConnection());
        m_sentinel->installEventHandler([this](platform::HotKeyId) {
            QMetaObject::invokeMethod(
                qApp, [this] { ++m_sentinelPresses; }, Qt::QueuedConnection);
        });
        const auto zero = GlobalHotKeyManager::keyCode(u"0"_qs);
        QVERIFY(zero);
        QVERIFY(m_sentinel->registerEventHotKey(
            *zero,
            platform::carbon::cmdKey | platform::carbon::optionKey | platform::carbon::shiftKey,
            {0x54455354, 9}));
    }

    void init() {
        m_fired = 0;
        m_manager = std::make_unique<GlobalHotKeyManager>();
        m_manager->onFire = [this] { ++m_fired; };
    }

    void cleanup() {
        m_manager->registerHotkey({}); // drops whatever is registered
        m_manager.reset();
    }

    void defaultCombinationFiresOnceOnTheGuiThreadOutsideTheFilter() {
        m_manager->registerHotkey(defaultHotkey(HotkeyAction::globalNewStory));
        QVERIFY(m_manager->isRegistered());

        PressWatcher watcher;
        qApp->installNativeEventFilter(&watcher);
        bool firedInsideEventHandling = true;
        bool firedOnGuiThread = false;
        m_manager->onFire = [&] {
            ++m_fired;
            firedInsideEventHandling = watcher.insideEventHandling;
            firedOnGuiThread = QThread::currentThread() == qApp->thread();
        };
        pressAndSettle("ctrl+alt+n");
        qApp->removeNativeEventFilter(&watcher);
        QCOMPARE(m_fired, 1);
        QVERIFY(firedOnGuiThread);
        QVERIFY(!firedInsideEventHandling);
    }

    // Caps Lock and Num Lock change the state a press arrives with; all four variants are held.
    void capsLockAndNumLockVariantsAreHeldAndFire_data() {
        QTest::addColumn<std::uint16_t>("locks");
        QTest::newRow("none") << std::uint16_t(0);
        QTest::newRow("Caps Lock") << std::uint16_t(XCB_MOD_MASK_LOCK);
        QTest::newRow("Num Lock") << std::uint16_t(XCB_MOD_MASK_2);
        QTest::newRow("both") << std::uint16_t(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
    }
    void capsLockAndNumLockVariantsAreHeldAndFire() {
        QFETCH(std::uint16_t, locks);
        m_manager->registerHotkey(defaultHotkey(HotkeyAction::globalNewStory));
        OtherClient other;
        const xcb_keycode_t n = other.keycode('n');
        QVERIFY(!other.grab(n, ctrlAlt | locks));

        // The server cannot be made to hold a lock in Xvfb through xdotool, so the press the
        // server would deliver is handed to the event filters as Qt hands them events.
        xcb_key_press_event_t event{};
        event.response_type = XCB_KEY_PRESS;
        event.detail = n;
        event.root = xcb_setup_roots_iterator(xcb_get_setup(qtConnection())).data->root;
        event.event = event.root;
        event.state = ctrlAlt | locks;
        qintptr result = 0;
        QVERIFY(QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t",
                                                                        &event, &result));
        QTRY_COMPARE_WITH_TIMEOUT(m_fired, 1, testsupport::patienceMs);
    }

    void otherModifiersDoNotFire() {
        m_manager->registerHotkey(defaultHotkey(HotkeyAction::globalNewStory));
        pressAndSettle("ctrl+n");
        pressAndSettle("alt+n");
        pressAndSettle("ctrl+alt+shift+n");
        pressAndSettle("n");
        QCOMPARE(m_fired, 0);
    }

    void changingTheCombinationTakesEffectAtOnce() {
        m_manager->registerHotkey(defaultHotkey(HotkeyAction::globalNewStory));
        pressAndSettle("ctrl+alt+n");
        QCOMPARE(m_fired, 1);

        // command + shift + k is Ctrl+Shift+K; control + option + / is Super+Alt+/.
        m_manager->registerHotkey({u"k"_qs, true, false, false, true});
        pressAndSettle("ctrl+alt+n");
        QCOMPARE(m_fired, 1);
        pressAndSettle("ctrl+shift+k");
        QCOMPARE(m_fired, 2);

        m_manager->registerHotkey({u"/"_qs, false, true, true, false});
        pressAndSettle("ctrl+shift+k");
        QCOMPARE(m_fired, 2);
        pressAndSettle("super+alt+slash");
        QCOMPARE(m_fired, 3);
    }

    void unusableCombinationLeavesNoHotKey_data() {
        QTest::addColumn<Hotkey>("hotkey");
        QTest::addColumn<QByteArray>("pressed");
        QTest::newRow("bare key") << Hotkey{u"n"_qs, false, false, false, false} << QByteArray("n");
        QTest::newRow("key outside the table")
            << Hotkey{u" "_qs, true, true, false, false} << QByteArray("ctrl+alt+space");
    }
    void unusableCombinationLeavesNoHotKey() {
        QFETCH(Hotkey, hotkey);
        QFETCH(QByteArray, pressed);
        m_manager->registerHotkey(defaultHotkey(HotkeyAction::globalNewStory));
        m_manager->registerHotkey(hotkey);
        QVERIFY(!m_manager->isRegistered());
        pressAndSettle(pressed.constData());
        pressAndSettle("ctrl+alt+n");
        QCOMPARE(m_fired, 0);
        // Nothing of ours is left on the key: another client can take it.
        OtherClient other;
        QVERIFY(other.grab(other.keycode('n'), ctrlAlt));
    }

    void combinationHeldByAnotherClientIsRefused() {
        OtherClient other;
        QVERIFY(other.connected());
        const xcb_keycode_t n = other.keycode('n');
        QVERIFY(n != 0);
        QVERIFY(other.grab(n, ctrlAlt));

        m_manager->registerHotkey(defaultHotkey(HotkeyAction::globalNewStory));
        QVERIFY(!m_manager->isRegistered());
        QVERIFY(m_manager->handlerInstalled());
        press("ctrl+alt+n");
        QVERIFY(other.receivedKeyPress());
        pressAndSettle("ctrl+alt+n");
        QCOMPARE(m_fired, 0);
    }

    // The other client holds only the Caps Lock + Num Lock variant: the variants grabbed before
    // the refusal are given back.
    void partlyGrabbedCombinationIsGivenBack() {
        const std::uint16_t locks = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
        {
            OtherClient holder;
            QVERIFY(holder.grab(holder.keycode('n'), ctrlAlt | locks));
            m_manager->registerHotkey(defaultHotkey(HotkeyAction::globalNewStory));
            QVERIFY(!m_manager->isRegistered());

            OtherClient third;
            for (const std::uint16_t variant :
                 std::array<std::uint16_t, 3>{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2})
                QVERIFY(third.grab(third.keycode('n'), ctrlAlt | variant));
        }
        // With both other clients gone the combination can be registered again.
        m_manager->registerHotkey(defaultHotkey(HotkeyAction::globalNewStory));
        QVERIFY(m_manager->isRegistered());
        pressAndSettle("ctrl+alt+n");
        QCOMPARE(m_fired, 1);
    }

    void theSharedManagerUsesTheXServer() {
        GlobalHotKeyManager &shared = GlobalHotKeyManager::shared();
        int fired = 0;
        shared.onFire = [&] { ++fired; };
        shared.registerHotkey({u"="_qs, true, false, false, false});
        QVERIFY(shared.isRegistered());
        pressAndSettle("ctrl+equal");
        shared.registerHotkey({});
        shared.onFire = nullptr;
        QCOMPARE(fired, 1);
        QCOMPARE(m_fired, 0);
    }
};

QTEST_MAIN(TestGlobalHotKeyX11)
#include "tst_global_hotkey_x11.moc"
