/*
 * Checks how the shortcuts store loads, changes, clears and saves the key combinations of the
 * app's actions, and when it touches the system-wide hot key. A test puts raw JSON into the
 * settings where it needs any, builds a store on them, then compares the store's answers, the
 * stored bytes and the calls recorded by a fake hot key service. Building a second store on the
 * same settings plays the part of the next run. The bytes are compared exactly, so a change in
 * member order or spacing of the written JSON fails here.
 */
#include "FakeHotKeyService.h"

#include "platform/SettingsUserDefaults.h"
#include "shortcuts/GlobalHotKeyManager.h"
#include "shortcuts/HotkeyJson.h"
#include "shortcuts/ShortcutsStore.h"
#include "support/Files.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using testsupport::readFile;

// Qt Test passes the data columns through Qt's meta-type system, which has to know the enum for
// addColumn and QFETCH to carry it.
Q_DECLARE_METATYPE(HotkeyAction)

namespace {

// The exact bytes of a save with every action at its default: no white space, actions in their own
// order, members as key, command, option, control, shift. Tests derive other expected values from
// it by replacing one entry, so the text of an entry there must match this one letter for letter.
const QByteArray defaultsJson =
    R"({"globalNewStory":{"key":"n","command":true,"option":true,"control":false,"shift":false},)"
    R"("newStory":{"key":"n","command":true,"option":false,"control":false,"shift":false},)"
    R"("refresh":{"key":"r","command":true,"option":false,"control":false,"shift":false},)"
    R"("viewNotStarted":{"key":"1","command":true,"option":false,"control":false,"shift":false},)"
    R"("viewInProgress":{"key":"2","command":true,"option":false,"control":false,"shift":false},)"
    R"("viewCompleted":{"key":"3","command":true,"option":false,"control":false,"shift":false}})";

// The texts come in the order of allCases, so position i here and position i in defaultDisplays
// belong to the same action.
QStringList displayStrings(const ShortcutsStore &store) {
    QStringList texts;
    for (const HotkeyAction action : allCases<HotkeyAction>())
        texts << store.hotkey(action).displayString();
    return texts;
}

// The key is stored in lower case but displayed in upper case: "n" with command and option reads
// ⌥⌘N.
const QStringList defaultDisplays{u"⌥⌘N"_qs, u"⌘N"_qs, u"⌘R"_qs, u"⌘1"_qs, u"⌘2"_qs, u"⌘3"_qs};

} // namespace

// Each private slot is one test. Where a slot with the same name plus _data exists, the test runs
// once for each row that slot adds.
class TestShortcutsStore : public QObject {
    Q_OBJECT

private:
    // One directory serves the whole run; init() removes the settings file in it, so no test sees
    // what an earlier one stored.
    QTemporaryDir m_dir;
    std::unique_ptr<platform::SettingsUserDefaults> m_defaults;
    std::unique_ptr<FakeHotKeyService> m_service;
    std::unique_ptr<GlobalHotKeyManager> m_manager;

    QString path() const { return m_dir.filePath(QStringLiteral("defaults.conf")); }
    // Reads whatever m_defaults holds at that moment, so a test must set its stored value before
    // calling this.
    std::unique_ptr<ShortcutsStore> makeStore() {
        return std::make_unique<ShortcutsStore>(*m_defaults, *m_manager);
    }
    // Looks through a settings object of its own, so the answer does not come from the store under
    // test. The tests compare the result with a filled optional, which makes a missing value a
    // failure too.
    std::optional<QByteArray> stored() const {
        return platform::SettingsUserDefaults(path()).data(ShortcutsStore::defaultsKey);
    }

private slots:
    // Qt Test calls this before every test and before every data row.
    void init() {
        QFile::remove(path());
        m_defaults = std::make_unique<platform::SettingsUserDefaults>(path());
        // A new service starts with no recorded calls, which lets the tests compare the whole call
        // list and not just its end.
        m_service = std::make_unique<FakeHotKeyService>();
        m_manager = std::make_unique<GlobalHotKeyManager>(*m_service);
    }

    void firstRunHasTheDefaultsAndWritesNothing() {
        const auto store = makeStore();
        // The name is spelled out because combinations already saved sit under it; with another
        // name they would no longer be found.
        QCOMPARE(ShortcutsStore::defaultsKey, u"hotkeys.v1"_qs);
        QCOMPARE(displayStrings(*store), defaultDisplays);
        QCOMPARE(store->hotkeys().size(), 6);
        for (const HotkeyAction action : allCases<HotkeyAction>())
            QCOMPARE(store->hotkeys().value(rawValue(action)), defaultHotkey(action));
        // Neither opening the settings nor loading the store may create the file.
        QVERIFY(!QFile::exists(path()));
        QVERIFY(m_service->calls.isEmpty());
    }

    // A stored value the store cannot use: every action gets its default and the stored value
    // stays as it was.
    void unusableStoredValueGivesAllDefaults_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("{\"refresh\":");
        QTest::newRow("top level is an array") << QByteArray("[]");
        QTest::newRow("top level is a string") << QByteArray("\"refresh\"");
        // The byte 0xff cannot occur in UTF-8, so the value fails although its braces and quotes
        // are in order.
        QTest::newRow("invalid UTF-8") << QByteArray("{\"refresh\":{\"key\":\"\xff\"}}");
        // The refresh entry is complete and would give ⇧⌘E, but one bad entry makes the whole
        // value unusable, so refresh gets ⌘R as well.
        QTest::newRow("an entry lacks shift") << QByteArray(
            R"({"refresh":{"key":"e","command":true,"option":false,"control":false,"shift":true},)"
            R"("newStory":{"key":"m","command":true,"option":false,"control":false}})");
        QTest::newRow("an entry lacks key") << QByteArray(
            R"({"refresh":{"command":true,"option":false,"control":false,"shift":true}})");
        // The flags must be JSON booleans; 1 is not taken for true.
        QTest::newRow("boolean given as number") << QByteArray(
            R"({"refresh":{"key":"e","command":1,"option":false,"control":false,"shift":true}})");
        QTest::newRow("key given as number") << QByteArray(
            R"({"refresh":{"key":5,"command":true,"option":false,"control":false,"shift":true}})");
        QTest::newRow("entry is not an object") << QByteArray(R"({"refresh":"⌘R"})");
        // Entries whose name matches no action are checked too: the null under "legacy" discards
        // the good refresh entry beside it.
        QTest::newRow("an unknown entry is malformed") << QByteArray(
            R"({"refresh":{"key":"e","command":true,"option":false,"control":false,"shift":true},"legacy":null})");
    }
    void unusableStoredValueGivesAllDefaults() {
        QFETCH(QByteArray, json);
        m_defaults->setData(ShortcutsStore::defaultsKey, json);
        const auto store = makeStore();
        QCOMPARE(displayStrings(*store), defaultDisplays);
        // Exactly the six actions, so nothing of the rejected value is kept, not even an unknown
        // name.
        QCOMPARE(store->hotkeys().size(), 6);
        QCOMPARE(stored(), std::optional(json));
    }

    // The same JSON is accepted when stored as data, as the next test shows. Here only the type of
    // the stored value differs, and that alone leads to the defaults.
    void textInsteadOfDataGivesAllDefaults() {
        const QString json = QString::fromUtf8(
            R"({"refresh":{"key":"e","command":true,"option":false,"control":false,"shift":true}})");
        m_defaults->setText(ShortcutsStore::defaultsKey, json);
        // The value is text and stored() asks for data, so the whole file is compared instead.
        const QByteArray before = readFile(path());
        const auto store = makeStore();
        QCOMPARE(displayStrings(*store), defaultDisplays);
        QCOMPARE(readFile(path()), before);
    }

    void partialMapKeepsStoredEntriesAndFillsTheRest_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("members in the written order") << QByteArray(
            R"({"refresh":{"key":"e","command":true,"option":false,"control":false,"shift":true}})");
        // Reading is looser than writing: member order, white space and members the store does not
        // know are accepted, while a missing member is not.
        QTest::newRow("members in another order, extra member, white space")
            << QByteArray("{ \"refresh\" : {\"shift\":true, \"note\":[1], \"key\":\"e\",\n"
                          "\"control\":false,\"option\":false,\"command\":true} }");
    }
    void partialMapKeepsStoredEntriesAndFillsTheRest() {
        QFETCH(QByteArray, json);
        m_defaults->setData(ShortcutsStore::defaultsKey, json);
        const auto store = makeStore();
        // The values in the braces are key, command, option, control and shift, in that order, so
        // this is ⇧⌘ with "e".
        QCOMPARE(store->hotkey(HotkeyAction::refresh), Hotkey({u"e"_qs, true, false, false, true}));
        QStringList expected = defaultDisplays;
        // Position 2 is refresh in the order of the actions; the other five texts must stay at
        // their defaults.
        expected[2] = u"⇧⌘E"_qs;
        QCOMPARE(displayStrings(*store), expected);
        QCOMPARE(stored(), std::optional(json)); // loading never writes
    }

    // Entries are kept as stored, however unusual: no modifier at all, upper case.
    void storedCombinationsAreTakenAsTheyAre() {
        m_defaults->setData(
            ShortcutsStore::defaultsKey,
            R"({"globalNewStory":{"key":"g","command":false,"option":false,"control":false,"shift":false},)"
            R"("newStory":{"key":"K","command":false,"option":false,"control":true,"shift":false}})");
        const auto store = makeStore();
        // With only the key given, the four modifiers are false.
        QCOMPARE(store->hotkey(HotkeyAction::globalNewStory), Hotkey{u"g"_qs});
        // The upper-case K comes back as K: loading does not fold the case.
        QCOMPARE(store->hotkey(HotkeyAction::newStory),
                 Hotkey({u"K"_qs, false, false, true, false}));
        QVERIFY(m_service->calls.isEmpty()); // loading registers nothing
    }

    // A stored key that no key press can give falls back to the action's default; the other
    // entries keep their stored combinations and the stored value stays as it was.
    void storedKeyThatCannotBePressedFallsBackToTheDefault_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("usable");
        // The test adds command and shift to each key, so this row is an empty key with modifiers.
        // That falls back to the default, unlike a cleared action, which is stored with an empty
        // key and no modifier.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("two characters") << u"ab"_qs << false;
        QTest::newRow("a word") << u"refresh"_qs << false;
        QTest::newRow("space") << u" "_qs << false;
        QTest::newRow("line feed") << u"\n"_qs << false;
        QTest::newRow("escape") << u"\x1b"_qs << false;
        QTest::newRow("C1 control") << u"\u009b"_qs << false;
        // A string of length one that holds the character NUL, and so a different case from the
        // empty row.
        QTest::newRow("NUL") << QString(QChar(0)) << false;
        QTest::newRow("zero-width space") << u"\u200b"_qs << false;
        QTest::newRow("private use") << u"\ue000"_qs << false;
        QTest::newRow("unassigned") << u"\U000e0fff"_qs << false;
        QTest::newRow("letter") << u"e"_qs << true;
        QTest::newRow("digit") << u"7"_qs << true;
        QTest::newRow("punctuation") << u"/"_qs << true;
        QTest::newRow("non-ASCII letter") << u"\u00e9"_qs << true;
        // Two code points that make one visible character. Usable means one character as the user
        // sees it, so a check on the length of the string would wrongly refuse this row.
        QTest::newRow("letter and combining mark") << u"e\u0301"_qs << true;
        // Takes two UTF-16 units, the same length as the refused "ab".
        QTest::newRow("outside the BMP") << u"\U0001F4F0"_qs << true;
    }
    void storedKeyThatCannotBePressedFallsBackToTheDefault() {
        QFETCH(QString, key);
        QFETCH(bool, usable);
        // This local hides the method stored(), hence the this-> in the last comparison.
        const Hotkey stored{key, true, false, false, true};
        const Hotkey other{u"m"_qs, false, true, false, false};
        // The encoder takes care of escaping, so control characters and NUL arrive as valid JSON
        // and the key itself is what gets judged, not the syntax.
        const QByteArray json = encodeHotkeys({{u"refresh"_qs, stored}, {u"newStory"_qs, other}});
        m_defaults->setData(ShortcutsStore::defaultsKey, json);
        const auto store = makeStore();
        QCOMPARE(store->hotkey(HotkeyAction::refresh),
                 usable ? stored : defaultHotkey(HotkeyAction::refresh));
        QCOMPARE(store->hotkey(HotkeyAction::newStory), other);
        // This action is absent from the stored map, so its default must appear whether or not the
        // refresh key was usable.
        QCOMPARE(store->hotkey(HotkeyAction::globalNewStory),
                 defaultHotkey(HotkeyAction::globalNewStory));
        QCOMPARE(this->stored(), std::optional(json));
    }

    void savedBytesAreCompactInTheFixedMemberOrder() {
        const auto store = makeStore();
        // An explicit save writes all six entries even though nothing was changed.
        store->save();
        QCOMPARE(stored(), std::optional(defaultsJson));
        // Data, not text: QSettings marks it (and quotes the line, as it holds commas).
        QVERIFY2(readFile(path()).contains("\nhotkeys.v1=\"@ByteArray({\\\"globalNewStory"),
                 readFile(path()).constData());
    }

    void setHotkeyForAnInAppActionSavesAndLeavesTheGlobalKeyAlone() {
        const auto store = makeStore();
        QSignalSpy changed(store.get(), &ShortcutsStore::hotkeysChanged);
        const Hotkey hotkey{u"é"_qs, true, false, true, true};
        store->setHotkey(hotkey, HotkeyAction::newStory);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(store->hotkey(HotkeyAction::newStory), hotkey);
        // replace() does nothing when it does not find the first text; the comparison below would
        // then fail, since the stored entry has changed.
        QByteArray expected = defaultsJson;
        expected.replace(
            R"("newStory":{"key":"n","command":true,"option":false,"control":false,"shift":false})",
            R"("newStory":{"key":"é","command":true,"option":false,"control":true,"shift":true})");
        QCOMPARE(stored(), std::optional(expected));
        // Only the global action reaches the hot key service; a change to an in-app action must
        // not even install the handler.
        QVERIFY(m_service->calls.isEmpty());
        QVERIFY(!m_manager->handlerInstalled());

        // The change survives into the next run.
        m_defaults = std::make_unique<platform::SettingsUserDefaults>(path());
        // A new settings object and a new store, so the combination can only come from what was
        // saved.
        QCOMPARE(makeStore()->hotkey(HotkeyAction::newStory), hotkey);
    }

    void setAndResetOfTheGlobalActionRegisterTheHotKey() {
        const auto store = makeStore();
        QSignalSpy changed(store.get(), &ShortcutsStore::hotkeysChanged);
        store->setHotkey({u"k"_qs, true, false, false, true}, HotkeyAction::globalNewStory);
        // The recorded call shows key code and modifier mask. Command counts 0x100 and shift
        // 0x200, so ⇧⌘K gives 40 and 0x300.
        QCOMPARE(m_service->calls, QStringList({u"install"_qs, u"register 40 0x300"_qs}));
        QCOMPARE(store->hotkey(HotkeyAction::globalNewStory).displayString(), u"⇧⌘K"_qs);

        store->resetToDefault(HotkeyAction::globalNewStory);
        // The old hot key is released before the new one is registered, and the handler is not
        // installed again. Option counts 0x800, so the default ⌥⌘N gives 45 and 0x900.
        QCOMPARE(m_service->calls, QStringList({u"install"_qs, u"register 40 0x300"_qs,
                                                u"unregister 1"_qs, u"register 45 0x900"_qs}));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(stored(), std::optional(defaultsJson));
    }

    void resetOfAnInAppActionWritesItsDefault() {
        m_defaults->setData(
            ShortcutsStore::defaultsKey,
            R"({"refresh":{"key":"e","command":true,"option":false,"control":false,"shift":true}})");
        const auto store = makeStore();
        QSignalSpy changed(store.get(), &ShortcutsStore::hotkeysChanged);
        store->resetToDefault(HotkeyAction::refresh);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(store->hotkey(HotkeyAction::refresh).displayString(), u"⌘R"_qs);
        // The stored value held refresh alone; the save after the reset writes the full map, with
        // the five filled-in defaults.
        QCOMPARE(stored(), std::optional(defaultsJson));
        QVERIFY(m_service->calls.isEmpty());
    }

    void settingTheSameCombinationStillNotifiesAndSaves() {
        const auto store = makeStore();
        QSignalSpy changed(store.get(), &ShortcutsStore::hotkeysChanged);
        // Refresh already has ⌘R here. The store does not compare old and new, so the signal still
        // comes and the file, absent until now, is written.
        store->setHotkey(defaultHotkey(HotkeyAction::refresh), HotkeyAction::refresh);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(stored(), std::optional(defaultsJson));
    }

    void unknownEntrySurvivesASave() {
        const QByteArray legacy =
            R"("legacyAction":{"key":"l","command":false,"option":true,"control":false,"shift":false})";
        // Two entries that belong to no action. The second has its members out of order and one
        // too many, to show what a save makes of it.
        m_defaults->setData(ShortcutsStore::defaultsKey,
                            "{" + legacy +
                                R"(,"zzz":{"shift":false,"key":"z","control":true,)"
                                R"("option":false,"command":false,"extra":1}})");
        const auto store = makeStore();
        // The six actions plus the two unknown names, which stay in the map but have no place in
        // displayStrings.
        QCOMPARE(store->hotkeys().size(), 8);
        QCOMPARE(displayStrings(*store), defaultDisplays);
        store->setHotkey({u"r"_qs, true, false, false, true}, HotkeyAction::refresh);
        QByteArray expected = defaultsJson;
        expected.replace(
            R"("refresh":{"key":"r","command":true,"option":false,"control":false,"shift":false})",
            R"("refresh":{"key":"r","command":true,"option":false,"control":false,"shift":true})");
        // Takes off the brace that closes the outer object, so that the unknown entries can be
        // added inside it; the text appended below ends with "}}" and closes it again. They follow
        // the actions, with their members in the fixed order and "extra" dropped.
        expected.chop(1);
        expected +=
            "," + legacy +
            R"(,"zzz":{"key":"z","command":false,"option":false,"control":true,"shift":false}})";
        QCOMPARE(stored(), std::optional(expected));
    }

    void keysAndQuotesAreEscapedInTheJson_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("written");
        // Plain literals here: moc misreads a backslash inside a raw string.
        QTest::newRow("quote") << u"\""_qs << QByteArray("\"key\":\"\\\"\"");
        QTest::newRow("backslash") << u"\\"_qs << QByteArray("\"key\":\"\\\\\"");
        // JSON allows a slash to be written with or without a backslash; the store writes it
        // without.
        QTest::newRow("slash") << u"/"_qs << QByteArray(R"("key":"/")");
        QTest::newRow("non-ASCII as UTF-8") << u"ß"_qs << QByteArray("\"key\":\"\xc3\x9f\"");
    }
    void keysAndQuotesAreEscapedInTheJson() {
        QFETCH(QString, key);
        QFETCH(QByteArray, written);
        const Hotkey hotkey{key, true, false, false, false};
        // The store lives only for this statement, so the comparison at the end has to read the
        // key back from the settings and thereby undo the escaping.
        makeStore()->setHotkey(hotkey, HotkeyAction::viewCompleted);
        // A missing value becomes an empty array, so it fails the check and does not read an empty
        // optional.
        QVERIFY2(stored().value_or(QByteArray()).contains(written),
                 stored().value_or(QByteArray()).constData());
        QCOMPARE(makeStore()->hotkey(HotkeyAction::viewCompleted), hotkey);
    }

    // A cleared action has no combination, stays cleared in the next run and, for the global
    // action, leaves no hot key registered; a reset brings the default back.
    void clearingLeavesTheActionWithoutACombination_data() {
        QTest::addColumn<HotkeyAction>("action");
        // The complete list of calls expected on the service, including the registration the test
        // itself makes for the global action.
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("global new story")
            << HotkeyAction::globalNewStory
            << QStringList{u"install"_qs, u"register 45 0x900"_qs, u"unregister 1"_qs};
        QTest::newRow("refresh") << HotkeyAction::refresh << QStringList();
        QTest::newRow("view completed") << HotkeyAction::viewCompleted << QStringList();
    }
    void clearingLeavesTheActionWithoutACombination() {
        QFETCH(HotkeyAction, action);
        QFETCH(QStringList, calls);
        auto store = makeStore();
        // Loading a store registers nothing, so the hot key is registered by hand; otherwise
        // clear() would have nothing to release.
        if (action == HotkeyAction::globalNewStory)
            m_manager->registerHotkey(store->hotkey(action));
        QSignalSpy changed(store.get(), &ShortcutsStore::hotkeysChanged);
        store->clear(action);
        QCOMPARE(changed.count(), 1);
        QVERIFY(store->hotkey(action).isNone());
        // For the global action the list ends with the unregister: clearing must not register an
        // empty combination in its place.
        QCOMPARE(m_service->calls, calls);
        QVERIFY(!m_manager->isRegistered());
        QVERIFY(m_service->live.empty());
        // A cleared action keeps its entry, with an empty key and no modifier. Were the entry left
        // out, the next load would fill in the default and the cleared action would come back.
        const QByteArray cleared = "\"" + rawValue(action).toUtf8() +
                                   "\":{\"key\":\"\",\"command\":false,\"option\":false,"
                                   "\"control\":false,\"shift\":false}";
        QVERIFY2(stored().value_or(QByteArray()).contains(cleared),
                 stored().value_or(QByteArray()).constData());

        // The spy was connected to the store replaced here, so its count says nothing about the
        // reset below.
        store = makeStore();
        QVERIFY(store->hotkey(action).isNone());
        store->resetToDefault(action);
        QCOMPARE(store->hotkey(action), defaultHotkey(action));
    }

    // Two actions may hold the same combination: both know of each other, the first in the
    // actions' order answers it, the other answers nothing. A cleared action shares nothing.
    void actionsSharingACombination_data() {
        // The first column lists the actions in the order they are set, the third those expected
        // to share, in the actions' own order.
        QTest::addColumn<QList<HotkeyAction>>("changed");
        QTest::addColumn<Hotkey>("combination");
        QTest::addColumn<QList<HotkeyAction>>("sharing");
        const Hotkey commandShiftK{u"k"_qs, true, false, false, true};
        QTest::newRow("none shared")
            << QList<HotkeyAction>{} << commandShiftK << QList<HotkeyAction>{};
        // viewInProgress is set first, yet newStory comes first in the result: the actions' order
        // decides, not which one was changed earlier.
        QTest::newRow("new story and view in progress")
            << QList{HotkeyAction::viewInProgress, HotkeyAction::newStory} << commandShiftK
            << QList{HotkeyAction::newStory, HotkeyAction::viewInProgress};
        QTest::newRow("key case does not matter")
            << QList{HotkeyAction::refresh, HotkeyAction::viewCompleted}
            << Hotkey{u"K"_qs, true, false, false, true}
            << QList{HotkeyAction::refresh, HotkeyAction::viewCompleted};
        QTest::newRow("three actions, the global one first")
            << QList{HotkeyAction::viewCompleted, HotkeyAction::globalNewStory,
                     HotkeyAction::viewNotStarted}
            << Hotkey{u"ж"_qs, false, true, true, false}
            << QList{HotkeyAction::globalNewStory, HotkeyAction::viewNotStarted,
                     HotkeyAction::viewCompleted};
        // Both hold the same empty combination, but having none does not count as sharing.
        QTest::newRow("two cleared actions share nothing")
            << QList{HotkeyAction::refresh, HotkeyAction::newStory} << Hotkey{}
            << QList<HotkeyAction>{};
    }
    void actionsSharingACombination() {
        QFETCH(QList<HotkeyAction>, changed);
        QFETCH(Hotkey, combination);
        QFETCH(QList<HotkeyAction>, sharing);
        const auto store = makeStore();
        for (const HotkeyAction action : changed)
            store->setHotkey(combination, action);
        for (const HotkeyAction action : allCases<HotkeyAction>()) {
            const QString row = rawValue(action);
            QList<HotkeyAction> others = sharing;
            // removeAll() returns 1 when the action is among those sharing and leaves the rest in
            // order. In the second row newStory leaves {viewInProgress}; refresh is not listed, so
            // it returns 0 and the action must share with nobody.
            const bool shares = others.removeAll(action) == 1;
            QCOMPARE(store->actionsSharing(action), shares ? others : QList<HotkeyAction>{});
            // first() is reached only when the action shares, so the list is not empty then. In
            // the second row newStory answers ⇧⌘K and viewInProgress answers nothing.
            const bool answers = !shares || action == sharing.first();
            QVERIFY2(store->answeredHotkey(action) == (answers ? store->hotkey(action) : Hotkey{}),
                     qPrintable(row));
        }
    }

    // Each operation on one action: a read, a change, a reset to the default and a global key's
    // registration, every change signalled once.
    void operationsOnOneAction() {
        const auto store = makeStore();
        QSignalSpy changed(store.get(), &ShortcutsStore::hotkeysChanged);
        QCOMPARE(store->hotkey(HotkeyAction::refresh).displayString(), u"⌘R"_qs);

        store->setHotkey({u"0"_qs, false, true, false, false}, HotkeyAction::viewCompleted);
        QCOMPARE(store->hotkey(HotkeyAction::viewCompleted).displayString(), u"⌥0"_qs);
        QCOMPARE(changed.count(), 1);

        store->resetToDefault(HotkeyAction::viewCompleted);
        QCOMPARE(store->hotkey(HotkeyAction::viewCompleted).displayString(), u"⌘3"_qs);
        QCOMPARE(changed.count(), 2);

        store->setHotkey({u"g"_qs, true, true, false, false}, HotkeyAction::globalNewStory);
        // The install call comes earlier, so only the last one is compared: G gives key code 5,
        // and ⌥⌘ the same 0x900 as the default.
        QCOMPARE(m_service->calls.last(), u"register 5 0x900"_qs);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestShortcutsStore)
#include "tst_shortcuts_store.moc"
