/*
 * Checks the value side of hot keys: the symbol text and equality of a Hotkey, the names and
 * defaults of each HotkeyAction, and the QKeySequence built from a Hotkey. Qt Test runs a function
 * ending in _data first, then its partner once per row, so the QFETCH names and types must match
 * the columns declared there. Rows build Hotkey positionally as key, command, option, control,
 * shift. The functions share no state, so their order does not matter.
 */
#include "shortcuts/Hotkey.h"
#include "shortcuts/ShortcutKeys.h"

#include <QTest>

class TestHotkey : public QObject {
    Q_OBJECT

private slots:
    void displayString_data() {
        QTest::addColumn<Hotkey>("hotkey");
        QTest::addColumn<QString>("expected");
        QTest::newRow("option command n") << Hotkey{u"n"_qs, true, true, false, false} << u"⌥⌘N"_qs;
        // The symbols come out as control, option, shift, command, which is not the order of the
        // fields.
        QTest::newRow("all four in fixed order")
            << Hotkey{u"k"_qs, true, true, true, true} << u"⌃⌥⇧⌘K"_qs;
        QTest::newRow("shift command slash")
            << Hotkey{u"/"_qs, true, false, false, true} << u"⇧⌘/"_qs;
        QTest::newRow("control shift digit")
            << Hotkey{u"1"_qs, false, false, true, true} << u"⌃⇧1"_qs;
        QTest::newRow("bare key") << Hotkey{u"x"_qs, false, false, false, false} << u"X"_qs;
        // Modifiers are still shown when there is no key, so this text alone does not prove that a
        // hot key is usable.
        QTest::newRow("empty key") << Hotkey{QString(), true, false, false, false} << u"⌘"_qs;
        QTest::newRow("nothing at all") << Hotkey{} << QString();
        QTest::newRow("accented letter") << Hotkey{u"é"_qs, false, true, false, false} << u"⌥É"_qs;
        // Upper-casing can lengthen the key: one character becomes "SS", so the text after the
        // modifiers may be longer than the key.
        QTest::newRow("sharp s upper-cases to two letters")
            << Hotkey{u"ß"_qs, true, false, false, false} << u"⌘SS"_qs;
        QTest::newRow("Greek final sigma")
            << Hotkey{u"ς"_qs, true, false, false, false} << u"⌘Σ"_qs;
        QTest::newRow("already upper case")
            << Hotkey{u"N"_qs, true, false, false, false} << u"⌘N"_qs;
    }
    void displayString() {
        QFETCH(Hotkey, hotkey);
        QFETCH(QString, expected);
        QCOMPARE(hotkey.displayString(), expected);
    }

    void equalityLooksAtEveryField_data() {
        QTest::addColumn<Hotkey>("other");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << Hotkey{u"n"_qs, true, true, false, false} << true;
        QTest::newRow("key") << Hotkey{u"m"_qs, true, true, false, false} << false;
        // Equality is stricter than the display: "n" and "N" with the same modifiers both show as
        // ⌥⌘N but are different hot keys.
        QTest::newRow("key case") << Hotkey{u"N"_qs, true, true, false, false} << false;
        QTest::newRow("command") << Hotkey{u"n"_qs, false, true, false, false} << false;
        QTest::newRow("option") << Hotkey{u"n"_qs, true, false, false, false} << false;
        QTest::newRow("control") << Hotkey{u"n"_qs, true, true, true, false} << false;
        QTest::newRow("shift") << Hotkey{u"n"_qs, true, true, false, true} << false;
    }
    void equalityLooksAtEveryField() {
        QFETCH(Hotkey, other);
        QFETCH(bool, equal);
        // The parentheses around the braces keep the macro from splitting its arguments at the
        // commas of the initializer.
        QCOMPARE(other == Hotkey({u"n"_qs, true, true, false, false}), equal);
    }

    void actions_data() {
        QTest::addColumn<HotkeyAction>("action");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("defaultDisplay");
        QTest::newRow("globalNewStory") << HotkeyAction::globalNewStory << u"globalNewStory"_qs
                                        << u"New Story (global)"_qs << u"⌥⌘N"_qs;
        QTest::newRow("newStory") << HotkeyAction::newStory << u"newStory"_qs << u"New Story"_qs
                                  << u"⌘N"_qs;
        QTest::newRow("refresh") << HotkeyAction::refresh << u"refresh"_qs
                                 << u"Refresh from Bear"_qs << u"⌘R"_qs;
        QTest::newRow("viewNotStarted") << HotkeyAction::viewNotStarted << u"viewNotStarted"_qs
                                        << u"View: Not Started"_qs << u"⌘1"_qs;
        QTest::newRow("viewInProgress") << HotkeyAction::viewInProgress << u"viewInProgress"_qs
                                        << u"View: In Progress"_qs << u"⌘2"_qs;
        QTest::newRow("viewCompleted") << HotkeyAction::viewCompleted << u"viewCompleted"_qs
                                       << u"View: Completed"_qs << u"⌘3"_qs;
    }
    void actions() {
        QFETCH(HotkeyAction, action);
        QFETCH(QString, raw);
        QFETCH(QString, label);
        QFETCH(QString, defaultDisplay);
        QCOMPARE(rawValue(action), raw);
        // The leading :: is needed because the fetched local variable label hides the function of
        // that name.
        QCOMPARE(::label(action), label);
        QCOMPARE(fromRawValue<HotkeyAction>(raw), std::optional(action));
        const Hotkey hotkey = defaultHotkey(action);
        // The display upper-cases the key, so it would look the same for a default stored as "N";
        // the lower-case check that follows covers that.
        QCOMPARE(hotkey.displayString(), defaultDisplay);
        // Every default holds a lower-case key and neither Control nor Shift.
        QCOMPARE(hotkey.key, hotkey.key.toLower());
        QVERIFY(!hotkey.control && !hotkey.shift);
    }

    void actionsAreListedInDeclarationOrder() {
        const auto &all = allCases<HotkeyAction>();
        // A new action changes this count and also needs its own row in actions_data.
        QCOMPARE(all.size(), 6u);
        // The enumerators must number 0 to 5 without gaps, in the order allCases lists them.
        for (std::size_t i = 0; i < all.size(); ++i)
            QCOMPARE(static_cast<std::size_t>(all[i]), i);
    }

    // The lookup is exact: no case folding, no trimming, and a label is not accepted in place of a
    // raw value ("New Story" against "newStory").
    void unknownRawValuesBuildNoAction_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("other case") << u"Refresh"_qs;
        QTest::newRow("padded") << u" refresh"_qs;
        QTest::newRow("label") << u"New Story"_qs;
        QTest::newRow("empty") << QString();
    }
    void unknownRawValuesBuildNoAction() {
        QFETCH(QString, text);
        QCOMPARE(fromRawValue<HotkeyAction>(text), std::nullopt);
    }

    void keySequenceMapping_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("command");
        QTest::addColumn<bool>("option");
        QTest::addColumn<bool>("control");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QKeySequence>("expected");
        // An upper-case key does not imply Shift: "N" with command gives Ctrl+N, not Ctrl+Shift+N.
        QTest::newRow("upper-case key")
            << "N" << true << false << false << false << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("digit") << "2" << true << false << false << false
                               << QKeySequence(Qt::CTRL | Qt::Key_2);
        // Command becomes Ctrl, option Alt, control Meta, and shift stays Shift.
        QTest::newRow("every modifier")
            << "r" << true << true << true << true
            << QKeySequence(Qt::CTRL | Qt::ALT | Qt::META | Qt::SHIFT | Qt::Key_R);
        QTest::newRow("option is Alt, control is Meta")
            << "k" << false << true << true << false
            << QKeySequence(Qt::ALT | Qt::META | Qt::Key_K);
        QTest::newRow("bare key") << "x" << false << false << false << false
                                  << QKeySequence(Qt::Key_X);
        QTest::newRow("first character only")
            << "ab" << true << false << false << false << QKeySequence(Qt::CTRL | Qt::Key_A);
        // Without a key the modifiers are dropped and the sequence is empty, unlike displayString,
        // which still shows them.
        QTest::newRow("empty key: no shortcut")
            << "" << true << true << false << false << QKeySequence();
    }
    void keySequenceMapping() {
        QFETCH(QString, key);
        QFETCH(bool, command);
        QFETCH(bool, option);
        QFETCH(bool, control);
        QFETCH(bool, shift);
        // QTEST fetches the "expected" column itself, so there is no QFETCH for it.
        QTEST(shortcutkeys::keySequence(Hotkey{key, command, option, control, shift}), "expected");
    }
};

// QKeySequence values need no window system, so a core application is enough here.
QTEST_GUILESS_MAIN(TestHotkey)
#include "tst_hotkey.moc"
