/*
 * Checks how GlobalHotKeyManager turns a Hotkey into a key code and a modifier mask, and how it
 * drives the hot-key service with them. Most tests build a manager on a FakeHotKeyService,
 * register combinations, then compare the logged calls with the manager's own state. The press
 * tests go on through the event loop, because onFire is reached by a queued call. The last test
 * uses the shared manager instead, so the state it leaves there outlives the test.
 */
#include "FakeHotKeyService.h"

#include "platform/desktop/AnsiKeyCodes.h"
#include "platform/desktop/HotKeyService.h"
#include "shortcuts/GlobalHotKeyManager.h"
#include "support/Patience.h"

#include <QGuiApplication>
#include <QTest>
#include <QThread>

#include <set>

using platform::HotKeyId;

class TestGlobalHotKey : public QObject {
    Q_OBJECT

private slots:
    void keyCodeTable_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<std::optional<std::uint32_t>>("code");
        // The type streamed into a row must match the column type exactly, so a plain number has
        // to be wrapped in the optional first.
        const auto code = [](std::uint32_t value) { return std::optional<std::uint32_t>(value); };
        QTest::newRow("a") << u"a"_qs << code(0);
        QTest::newRow("s") << u"s"_qs << code(1);
        QTest::newRow("b") << u"b"_qs << code(11);
        QTest::newRow("q") << u"q"_qs << code(12);
        QTest::newRow("1") << u"1"_qs << code(18);
        QTest::newRow("0") << u"0"_qs << code(29);
        QTest::newRow("n") << u"n"_qs << code(45);
        QTest::newRow("N looked up lower-cased") << u"N"_qs << code(45);
        QTest::newRow("=") << u"="_qs << code(24);
        QTest::newRow("-") << u"-"_qs << code(27);
        QTest::newRow("]") << u"]"_qs << code(30);
        QTest::newRow("[") << u"["_qs << code(33);
        QTest::newRow("'") << u"'"_qs << code(39);
        QTest::newRow(";") << u";"_qs << code(41);
        QTest::newRow("backslash") << u"\\"_qs << code(42);
        QTest::newRow(",") << u","_qs << code(43);
        QTest::newRow("/") << u"/"_qs << code(44);
        QTest::newRow(".") << u"."_qs << code(47);
        QTest::newRow("grave accent") << u"`"_qs << code(50);
        QTest::newRow("z") << u"z"_qs << code(6);
        QTest::newRow("9") << u"9"_qs << code(25);
        // A missing key must give an empty optional rather than 0, because 0 is the real code of
        // "a". Lookup is by the unshifted character: "=" is found, "+" on the same key is not.
        const std::optional<std::uint32_t> none;
        QTest::newRow("space") << u" "_qs << none;
        QTest::newRow("empty") << QString() << none;
        QTest::newRow("two letters") << u"ab"_qs << none;
        QTest::newRow("shifted punctuation") << u"+"_qs << none;
        QTest::newRow("accented letter") << u"é"_qs << none;
        QTest::newRow("tab") << u"\t"_qs << none;
        QTest::newRow("function key name") << u"F1"_qs << none;
    }
    void keyCodeTable() {
        QFETCH(QString, key);
        QFETCH(std::optional<std::uint32_t>, code);
        QCOMPARE(GlobalHotKeyManager::keyCode(key), code);
    }

    void keyCodeTableHas47DistinctKeysAndCodes() {
        // 26 letters, 10 digits and 11 punctuation marks make 47. The set drops duplicates, so it
        // reaches 47 only if no two keys share a code.
        QString keys = u"abcdefghijklmnopqrstuvwxyz0123456789=-][';\\,/.`"_qs;
        QCOMPARE(keys.size(), 47);
        std::set<std::uint32_t> codes;
        for (const QChar c : keys) {
            const auto code = GlobalHotKeyManager::keyCode(QString(c));
            QVERIFY2(code.has_value(), qPrintable(QString(c)));
            codes.insert(*code);
        }
        QCOMPARE(codes.size(), 47u);
        QCOMPARE(platform::ansiKeys.size(), 47u);
    }

    void modifierMask_data() {
        QTest::addColumn<Hotkey>("hotkey");
        QTest::addColumn<std::uint32_t>("mask");
        // The flags after the key are command, option, control and shift, in that order. Each adds
        // its own bit, so option with command is 0x800 + 0x100 = 0x900, and all four give 0x1B00.
        QTest::newRow("none") << Hotkey{u"n"_qs, false, false, false, false} << 0u;
        QTest::newRow("command") << Hotkey{u"n"_qs, true, false, false, false} << 0x100u;
        QTest::newRow("shift") << Hotkey{u"n"_qs, false, false, false, true} << 0x200u;
        QTest::newRow("option") << Hotkey{u"n"_qs, false, true, false, false} << 0x800u;
        QTest::newRow("control") << Hotkey{u"n"_qs, false, false, true, false} << 0x1000u;
        QTest::newRow("option command") << Hotkey{u"n"_qs, true, true, false, false} << 0x900u;
        QTest::newRow("all") << Hotkey{u"n"_qs, true, true, true, true} << 0x1B00u;
    }
    void modifierMask() {
        QFETCH(Hotkey, hotkey);
        QFETCH(std::uint32_t, mask);
        QCOMPARE(GlobalHotKeyManager::modifierMask(hotkey), mask);
    }

    void startsEmpty() {
        FakeHotKeyService service;
        GlobalHotKeyManager manager(service);
        QVERIFY(!manager.onFire);
        QCOMPARE(manager.ref(), std::nullopt);
        QVERIFY(!manager.isRegistered());
        QVERIFY(!manager.handlerInstalled());
    }

    void registersTheDefaultWithTheFixedIdentity() {
        FakeHotKeyService service;
        GlobalHotKeyManager manager(service);
        manager.registerHotkey(defaultHotkey(HotkeyAction::globalNewStory));
        // The handler goes in before the key is registered. The default combination is "n" with
        // option and command, hence code 45 and mask 0x900.
        QCOMPARE(service.calls, QStringList({u"install"_qs, u"register 45 0x900"_qs}));
        QCOMPARE(service.registrations.at(0).id, HotKeyId({0x4C42484B, 1})); // 'LBHK', 1
        // The fake numbers its references from 1, so the first successful registration holds 1.
        QCOMPARE(manager.ref(), std::optional<platform::HotKeyRef>(1));
        QVERIFY(manager.isRegistered());
        QVERIFY(manager.handlerInstalled());
    }

    // Whatever the new combination, the previous hot key is dropped first.
    void registeringDropsThePreviousKeyFirst_data() {
        QTest::addColumn<Hotkey>("next");
        QTest::addColumn<QStringList>("callsAfterFirst");
        QTest::addColumn<bool>("registered");
        // No "install" is expected in these lists, since the first registration already installed
        // the handler. Here command and shift give 0x100 + 0x200 = 0x300.
        QTest::newRow("another combination")
            << Hotkey{u"k"_qs, true, false, false, true}
            << QStringList{u"unregister 1"_qs, u"register 40 0x300"_qs} << true;
        QTest::newRow("shift alone is enough")
            << Hotkey{u"k"_qs, false, false, false, true}
            << QStringList{u"unregister 1"_qs, u"register 40 0x200"_qs} << true;
        QTest::newRow("upper-case key")
            << Hotkey{u"N"_qs, true, true, false, false}
            << QStringList{u"unregister 1"_qs, u"register 45 0x900"_qs} << true;
        // An unusable combination still releases the old key, so the manager ends with none
        // instead of keeping the previous one. A combination is unusable without a modifier or
        // without a key in the table.
        QTest::newRow("bare key") << Hotkey{u"k"_qs, false, false, false, false}
                                  << QStringList{u"unregister 1"_qs} << false;
        QTest::newRow("key outside the table") << Hotkey{u" "_qs, true, true, false, false}
                                               << QStringList{u"unregister 1"_qs} << false;
        QTest::newRow("empty key") << Hotkey{QString(), true, false, false, false}
                                   << QStringList{u"unregister 1"_qs} << false;
    }
    void registeringDropsThePreviousKeyFirst() {
        QFETCH(Hotkey, next);
        QFETCH(QStringList, callsAfterFirst);
        QFETCH(bool, registered);
        FakeHotKeyService service;
        GlobalHotKeyManager manager(service);
        manager.registerHotkey(defaultHotkey(HotkeyAction::globalNewStory));
        // Forgets the install and the first registration, so that the comparison sees only what
        // the second call does. The first key stays in live.
        service.calls.clear();
        manager.registerHotkey(next);
        QCOMPARE(service.calls, callsAfterFirst);
        QCOMPARE(manager.isRegistered(), registered);
        // The service's view has to agree with the manager's: a leftover old key would make this 2
        // after a success or 1 after a rejection.
        QCOMPARE(service.live.size(), registered ? 1u : 0u);
    }

    void handlerIsInstalledOnceAndOnlyForAUsableCombination() {
        FakeHotKeyService service;
        GlobalHotKeyManager manager(service);
        // The first combination has no modifier and the second has a key outside the table. With
        // no earlier key to drop either, the service must not be called at all.
        manager.registerHotkey({u"n"_qs, false, false, false, false});
        manager.registerHotkey({u"\u00e9"_qs, true, false, false, false});
        QVERIFY(!manager.handlerInstalled());
        QVERIFY(service.calls.isEmpty());

        // Six successful registrations, alternating between two combinations, must share the
        // single installed handler.
        for (int i = 0; i < 3; ++i) {
            manager.registerHotkey(defaultHotkey(HotkeyAction::globalNewStory));
            manager.registerHotkey({u"k"_qs, true, false, false, false});
        }
        QVERIFY(manager.handlerInstalled());
        QCOMPARE(service.calls.count(u"install"_qs), 1);
        QCOMPARE(service.handlers.size(), 1u);
    }

    void refusalLeavesNoHotKeyAndTheHandlerInstalled() {
        FakeHotKeyService service;
        service.refuseAll = true;
        GlobalHotKeyManager manager(service);
        manager.registerHotkey(defaultHotkey(HotkeyAction::globalNewStory));
        QCOMPARE(manager.ref(), std::nullopt);
        QVERIFY(manager.handlerInstalled());
        // The second attempt shows what the refusal left behind: no "unregister", because no
        // reference is held, and no second "install", because the handler stayed.
        manager.registerHotkey(defaultHotkey(HotkeyAction::globalNewStory));
        QCOMPARE(service.calls,
                 QStringList({u"install"_qs, u"register 45 0x900"_qs, u"register 45 0x900"_qs}));
    }

    // The handler only queues: onFire runs later, on the GUI thread, once per press.
    void pressesRunOnFireLaterOnTheGuiThread() {
        FakeHotKeyService service;
        GlobalHotKeyManager manager(service);
        int fired = 0;
        bool onGuiThread = true;
        manager.onFire = [&] {
            ++fired;
            // Once false, the flag stays false, so a single call on the wrong thread is enough to
            // fail the test.
            onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
        };
        manager.registerHotkey(defaultHotkey(HotkeyAction::globalNewStory));
        service.press(GlobalHotKeyManager::hotKeyId);
        service.press(GlobalHotKeyManager::hotKeyId);
        // The fake calls the handler synchronously, so a direct call to onFire would already have
        // counted here. The next line runs the event loop until both presses have arrived; they
        // must not be merged into one.
        QCOMPARE(fired, 0);
        QTRY_COMPARE_WITH_TIMEOUT(fired, 2, testsupport::patienceMs);
        QVERIFY(onGuiThread);
    }

    void pressWithoutOnFireDoesNothing() {
        FakeHotKeyService service;
        GlobalHotKeyManager manager(service);
        manager.registerHotkey(defaultHotkey(HotkeyAction::globalNewStory));
        service.press(GlobalHotKeyManager::hotKeyId);
        // Delivers the first press while onFire is still empty. Left in the queue, it could run
        // after onFire is set below and be counted as well.
        QCoreApplication::processEvents();
        int fired = 0;
        manager.onFire = [&] { ++fired; };
        service.press(GlobalHotKeyManager::hotKeyId);
        QTRY_COMPARE_WITH_TIMEOUT(fired, 1, testsupport::patienceMs);
    }

    // A press queued just before its manager goes away is dropped, not run on a dead object.
    void pressQueuedBeforeTheManagerIsGoneIsDropped() {
        FakeHotKeyService service;
        int fired = 0;
        {
            // The inner scope destroys the manager while its press is still queued. The service
            // and the counter are declared outside, so both outlive it.
            GlobalHotKeyManager manager(service);
            manager.onFire = [&] { ++fired; };
            manager.registerHotkey(defaultHotkey(HotkeyAction::globalNewStory));
            service.press(GlobalHotKeyManager::hotKeyId);
        }
        // The fake still holds the handler, so this press calls it with the manager already gone,
        // and that must have no effect either.
        service.press(GlobalHotKeyManager::hotKeyId);
        QCoreApplication::processEvents();
        QCOMPARE(fired, 0);
    }

    // Without an X server (here the offscreen platform) every registration is refused, silently.
    void withoutAnXServerNothingIsRegistered() {
        // Checked first because the refusals below depend on this platform; on another one the
        // test stops here.
        QCOMPARE(QGuiApplication::platformName(), u"offscreen"_qs);
        GlobalHotKeyManager &manager = GlobalHotKeyManager::shared();
        QCOMPARE(&manager, &GlobalHotKeyManager::shared());
        manager.registerHotkey(defaultHotkey(HotkeyAction::globalNewStory));
        QVERIFY(!manager.isRegistered());
        // As with the fake, a refused registration leaves the handler installed.
        QVERIFY(manager.handlerInstalled());
        manager.registerHotkey({u"k"_qs, true, false, false, true});
        QVERIFY(!manager.isRegistered());
    }
};

// An application object is needed here for the event loop that delivers queued presses, for
// qApp->thread() and for the platform name.
QTEST_MAIN(TestGlobalHotKey)
#include "tst_global_hotkey.moc"
