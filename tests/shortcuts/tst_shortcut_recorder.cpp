// The shortcut recorder as a person uses it: click it, press keys, look at what it shows.

#include "shortcuts/Hotkey.h"
#include "shortcuts/RecorderView.h"
#include "shortcuts/ShortcutKeys.h"
#include "support/Clicks.h"
#include "support/Hotkeys.h"
#include "support/Patience.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using testsupport::clickCentre;
using testsupport::combination;

// Makes Qt::Key known to the meta-type system, through which the data columns store their values;
// the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Qt::Key)

namespace {

// Two recorders let a test move the focus from one to the other. At 86 wide they cover x 10 to 96
// and 120 to 206, so they do not overlap and both lie inside the 240 by 60 window. The object
// names are what recorder() searches for.
const char *twoRecorders = R"(
import QtQuick
import Ledeboard.shortcuts
Item {
    width: 240; height: 60
    ShortcutRecorder { objectName: "first"; x: 10; y: 10 }
    ShortcutRecorder { objectName: "second"; x: 120; y: 10 }
}
)";

} // namespace

// The engine and the compiled component last for the whole run, while each test function gets a
// new window and new recorders from init(), so recording state and focus do not leak from one test
// into the next.
class ShortcutRecorderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsCombinationInPlatformWords_data();
    void showsCombinationInPlatformWords();
    void frameFollowsRecording();
    void clickStartsRecording();
    void keyPressRecords_data();
    void keyPressRecords();
    void backspaceOrDeleteClears_data();
    void backspaceOrDeleteClears();
    void escapeCancelsWithoutChange();
    void clickingAnotherRecorderEndsRecording();
    void updateDuringRecordingKeepsRecording();

private:
    RecorderView *recorder(const char *name) const;
    void press(Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers);

    // Members are destroyed in reverse order, so the component goes before the engine it was made
    // with.
    QQmlEngine m_engine;
    std::unique_ptr<QQmlComponent> m_component;
    std::unique_ptr<QQuickWindow> m_window;
    // This pointer owns the item tree: setParentItem() gives the item a place in the window's
    // scene but does not hand over ownership.
    std::unique_ptr<QQuickItem> m_root;
};

void ShortcutRecorderTest::initTestCase() {
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    m_component = std::make_unique<QQmlComponent>(&m_engine);
    // The source comes from the string; the URL only gives the document a name for error messages
    // and a base for relative paths.
    m_component->setData(twoRecorders, QUrl(QStringLiteral("memory:/TwoRecorders.qml")));
    // Waits for loading to end either way. A failed load also leaves this state, and the next
    // check then reports the QML errors.
    QTRY_VERIFY_WITH_TIMEOUT(m_component->status() != QQmlComponent::Loading,
                             testsupport::patienceMs);
    QVERIFY2(m_component->isReady(), qPrintable(m_component->errorString()));
}

void ShortcutRecorderTest::init() {
    // A null result means that creation failed or that the root is not a QQuickItem.
    m_root.reset(qobject_cast<QQuickItem *>(m_component->create()));
    QVERIFY(m_root);
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(240, 60);
    m_root->setParentItem(m_window->contentItem());
    m_window->show();
    m_window->requestActivate();
    // An item has active focus only while its window is active, so the focus checks and key
    // presses in the tests depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get(), testsupport::patienceMs));
    // The starting values that later checks rely on: "first" shows Ctrl+Alt+N and "second" holds
    // Ctrl+R.
    recorder("first")->setHotkey(defaultHotkey(HotkeyAction::globalNewStory));
    recorder("second")->setHotkey(defaultHotkey(HotkeyAction::refresh));
}

void ShortcutRecorderTest::cleanup() {
    // The item goes before the window, so it leaves the scene while the window's content item
    // still exists.
    m_root.reset();
    m_window.reset();
}

RecorderView *ShortcutRecorderTest::recorder(const char *name) const {
    // Gives null if no recorder has this name; the callers use the result without checking.
    return m_root->findChild<RecorderView *>(QString::fromLatin1(name));
}

// Sends a press and a release to the window, which passes them to whichever item has focus. Key
// and text are given separately because they can differ: with Ctrl held, a letter arrives as a
// control character, such as U+0015 for Ctrl+U.
void ShortcutRecorderTest::press(Qt::Key key, const QString &text,
                                 Qt::KeyboardModifiers modifiers) {
    QTest::sendKeyEvent(QTest::Press, m_window.get(), key, text, modifiers);
    QTest::sendKeyEvent(QTest::Release, m_window.get(), key, text, modifiers);
}

void ShortcutRecorderTest::showsCombinationInPlatformWords_data() {
    QTest::addColumn<Hotkey>("hotkey");
    QTest::addColumn<QString>("expected");

    QTest::newRow("default global new story")
        << combination("n", true, true, false, false) << "Ctrl+Alt+N";
    QTest::newRow("command digit") << combination("1", true, false, false, false) << "Ctrl+1";
    // The word order is Super, Ctrl, Alt, Shift. The arguments are command, option, control,
    // shift, so command reads as Ctrl and control reads as Super.
    QTest::newRow("all four modifiers")
        << combination("k", true, true, true, true) << "Super+Ctrl+Alt+Shift+K";
    QTest::newRow("shifted punctuation")
        << combination("!", false, false, false, true) << "Shift+!";
    QTest::newRow("letter alone") << combination("a", false, false, false, false) << "A";
    QTest::newRow("accented letter") << combination("é", false, true, false, false) << "Alt+É";
    // The delete character has no visible form, so it is shown by name.
    QTest::newRow("delete key") << combination("\x7f", true, false, false, false) << "Ctrl+Del";
    // With no key the text ends at the last modifier, without a trailing plus sign.
    QTest::newRow("no key yet") << combination("", true, false, false, false) << "Ctrl";
    QTest::newRow("super alone") << combination("", false, false, true, false) << "Super";
    QTest::newRow("super and m") << combination("m", false, false, true, false) << "Super+M";
    QTest::newRow("m alone, not a modifier") << combination("m", false, false, false, false) << "M";
    QTest::newRow("nothing at all") << Hotkey{} << "";
}

void ShortcutRecorderTest::showsCombinationInPlatformWords() {
    QFETCH(Hotkey, hotkey);
    QFETCH(QString, expected);
    QCOMPARE(shortcutkeys::nativeText(hotkey), expected);
    recorder("first")->setHotkey(hotkey);
    // The label differs from nativeText() only for a hot key that isNone(), where the recorder
    // shows "None" rather than an empty box.
    QCOMPARE(recorder("first")->labelText(), hotkey.isNone() ? QStringLiteral("None") : expected);
}

// While recording, Backspace or Delete (also the keypad's) clears the combination instead of
// recording it; the recorder then shows "None" and reports the clearing, not a recording.
void ShortcutRecorderTest::backspaceOrDeleteClears_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Backspace") << Qt::Key_Backspace << "\b" << Qt::KeyboardModifiers();
    QTest::newRow("Delete") << Qt::Key_Delete << "\x7f" << Qt::KeyboardModifiers();
    // The keypad flag must not count as a held modifier: this press clears, whereas Ctrl+Delete is
    // ignored in keyPressRecords_data.
    QTest::newRow("keypad Delete")
        << Qt::Key_Delete << "\x7f" << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void ShortcutRecorderTest::backspaceOrDeleteClears() {
    QFETCH(Qt::Key, key);
    QFETCH(QString, text);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    RecorderView *first = recorder("first");
    QSignalSpy recorded(first, &RecorderView::recorded);
    QSignalSpy cleared(first, &RecorderView::cleared);

    // Not recording: the key does nothing.
    press(key, text, modifiers);
    QCOMPARE(cleared.size(), 0);
    QCOMPARE(first->labelText(), QStringLiteral("Ctrl+Alt+N"));

    // The click gives the recorder focus and starts recording, so the same key that did nothing
    // above now clears.
    QVERIFY(clickCentre(first));
    press(key, text, modifiers);
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(recorded.size(), 0);
    QVERIFY(first->hotkey().isNone());
    QCOMPARE(first->labelText(), QStringLiteral("None"));
    // Clearing ends the recording and gives up the focus, just as a recorded combination does.
    QVERIFY(!first->isRecording());
    QVERIFY(!first->hasActiveFocus());

    // A cleared recorder records again.
    QVERIFY(clickCentre(first));
    // U is the 21st letter, so Ctrl+U arrives with the text 0x15. The label must still read
    // Ctrl+U, so the recorder cannot take the text as it comes.
    press(Qt::Key_U, QStringLiteral("\x15"), Qt::ControlModifier);
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(first->labelText(), QStringLiteral("Ctrl+U"));
}

void ShortcutRecorderTest::frameFollowsRecording() {
    RecorderView *first = recorder("first");
    QCOMPARE(first->width(), 86.0);
    QCOMPARE(first->height(), 22.0);
    const QList<QQuickItem *> layers = first->childItems();
    QVERIFY(!layers.isEmpty());
    // The frame has to stay the first child item of the recorder, since the test finds it by
    // position and not by name.
    QQuickItem *frame = layers.first();
    // Read anew at each call, so the same lambda serves before and after the click. QQmlProperty
    // resolves the dotted name of a grouped property, which QObject::property() does not.
    const auto borderColor = [frame] {
        return QQmlProperty::read(frame, QStringLiteral("border.color")).value<QColor>();
    };
    const auto fill = [frame] {
        return QQmlProperty::read(frame, QStringLiteral("color")).value<QColor>();
    };
    QCOMPARE(QQmlProperty::read(frame, QStringLiteral("radius")).toDouble(), 6.0);

    // Idle: the separator border on a clear background.
    QCOMPARE(borderColor(), QColor::fromRgbF(0, 0, 0, 0.1F));
    // Only the alpha matters here, since the colour of a fully transparent fill cannot be seen.
    QCOMPARE(fill().alpha(), 0);

    // Recording: the accent border and a 12 % accent tint.
    QVERIFY(clickCentre(first));
    const QColor accent(0, 110, 230);
    QCOMPARE(borderColor(), accent);
    // rgb() leaves out the alpha, so this compares the hue of the tint alone; its strength is
    // checked next.
    QCOMPARE(fill().rgb(), accent.rgb());
    // The tolerance allows for rounding of the stored alpha: 31 of 255 is about 0.1216, which
    // passes.
    QVERIFY(qAbs(fill().alphaF() - 0.12) < 0.01);
}

void ShortcutRecorderTest::clickStartsRecording() {
    RecorderView *first = recorder("first");
    QVERIFY(clickCentre(first));
    QVERIFY(first->isRecording());
    QVERIFY(first->hasActiveFocus());
    QCOMPARE(first->labelText(), QStringLiteral("Press keys…"));

    // A second click keeps it recording.
    QVERIFY(clickCentre(first));
    QVERIFY(first->isRecording());
    QVERIFY(first->hasActiveFocus());
}

void ShortcutRecorderTest::keyPressRecords_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("text");
    // The column holds the flags type, so rows with a single modifier wrap it in
    // Qt::KeyboardModifiers; the bare enumerator would have a different type.
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("records");
    // Used only in rows that record. The ignored rows pass an empty Hotkey as a filler, and the
    // test compares with the earlier value instead.
    QTest::addColumn<Hotkey>("expected");
    QTest::addColumn<QString>("label");

    const auto none = Qt::KeyboardModifiers();
    const QString waiting = QStringLiteral("Press keys…");

    // K is the 11th letter, so Ctrl turns its text into 0x0b; the recorded key must still be "k".
    QTest::newRow("Ctrl+Alt+K") << Qt::Key_K << "\x0b" << (Qt::ControlModifier | Qt::AltModifier)
                                << true << combination("k", true, true, false, false)
                                << "Ctrl+Alt+K";
    // The text is "K", but the key is stored in lower case with Shift as a separate flag.
    QTest::newRow("Shift+K") << Qt::Key_K << "K" << Qt::KeyboardModifiers(Qt::ShiftModifier) << true
                             << combination("k", false, false, false, true) << "Shift+K";
    // The key is stored as the character that Shift produced, not as "1", and the Shift flag is
    // kept as well.
    QTest::newRow("Shift+1 gives !")
        << Qt::Key_Exclam << "!" << Qt::KeyboardModifiers(Qt::ShiftModifier) << true
        << combination("!", false, false, false, true) << "Shift+!";
    QTest::newRow("Super+J") << Qt::Key_J << "j" << Qt::KeyboardModifiers(Qt::MetaModifier) << true
                             << combination("j", false, false, true, false) << "Super+J";
    QTest::newRow("a alone") << Qt::Key_A << "a" << none << true
                             << combination("a", false, false, false, false) << "A";
    // Backspace clears only without Ctrl; with it the press neither clears nor records, and
    // recording goes on.
    QTest::newRow("Ctrl+Backspace ignored")
        << Qt::Key_Backspace << "\b" << Qt::KeyboardModifiers(Qt::ControlModifier) << false
        << Hotkey{} << waiting;
    QTest::newRow("Ctrl+Delete ignored")
        << Qt::Key_Delete << "\x7f" << Qt::KeyboardModifiers(Qt::ControlModifier) << false
        << Hotkey{} << waiting;
    QTest::newRow("Space ignored") << Qt::Key_Space << " " << none << false << Hotkey{} << waiting;
    QTest::newRow("Ctrl+Space ignored")
        << Qt::Key_Space << " " << Qt::KeyboardModifiers(Qt::ControlModifier) << false << Hotkey{}
        << waiting;
    QTest::newRow("Tab ignored") << Qt::Key_Tab << "\t" << none << false << Hotkey{} << waiting;
    QTest::newRow("Return ignored")
        << Qt::Key_Return << "\r" << none << false << Hotkey{} << waiting;
    // On the way to a combination the modifier goes down first, so this press must leave the
    // recorder waiting for the real key.
    QTest::newRow("modifier alone ignored")
        << Qt::Key_Control << "" << Qt::KeyboardModifiers(Qt::ControlModifier) << false << Hotkey{}
        << waiting;
    QTest::newRow("F5 without text ignored")
        << Qt::Key_F5 << "" << none << false << Hotkey{} << waiting;
}

void ShortcutRecorderTest::keyPressRecords() {
    QFETCH(Qt::Key, key);
    QFETCH(QString, text);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, records);
    QFETCH(Hotkey, expected);
    QFETCH(QString, label);

    RecorderView *first = recorder("first");
    // Taken before the click, so an ignored key can be shown to leave the stored combination
    // untouched.
    const Hotkey before = first->hotkey();
    QSignalSpy recorded(first, &RecorderView::recorded);
    QVERIFY(clickCentre(first));
    press(key, text, modifiers);

    QCOMPARE(first->labelText(), label);
    if (records) {
        QCOMPARE(recorded.size(), 1);
        // The signal carries the new combination as its first argument, and it must match what
        // hotkey() returns afterwards.
        QCOMPARE(recorded.first().first().value<Hotkey>(), expected);
        QCOMPARE(first->hotkey(), expected);
        QVERIFY(!first->isRecording());
        QVERIFY(!first->hasActiveFocus());
    } else {
        QCOMPARE(recorded.size(), 0);
        QCOMPARE(first->hotkey(), before);
        // An ignored key does not end the attempt: the recorder keeps its focus and the next key
        // can still be recorded.
        QVERIFY(first->isRecording());
        QVERIFY(first->hasActiveFocus());
    }
}

void ShortcutRecorderTest::escapeCancelsWithoutChange() {
    RecorderView *first = recorder("first");
    QSignalSpy recorded(first, &RecorderView::recorded);
    QVERIFY(clickCentre(first));
    press(Qt::Key_Escape, QStringLiteral("\x1b"), {});

    QCOMPARE(recorded.size(), 0);
    QVERIFY(!first->isRecording());
    QVERIFY(!first->hasActiveFocus());
    // The stored combination was never touched, so leaving the recording state brings its text
    // back.
    QCOMPARE(first->labelText(), QStringLiteral("Ctrl+Alt+N"));

    // Idle again: a key press is no longer recorded.
    press(Qt::Key_B, QStringLiteral("b"), {});
    QCOMPARE(recorded.size(), 0);
    QCOMPARE(first->labelText(), QStringLiteral("Ctrl+Alt+N"));
}

void ShortcutRecorderTest::clickingAnotherRecorderEndsRecording() {
    RecorderView *first = recorder("first");
    RecorderView *second = recorder("second");
    QSignalSpy firstRecorded(first, &RecorderView::recorded);
    QVERIFY(clickCentre(first));
    QVERIFY(clickCentre(second));

    // Moving the focus away ends the recording as Escape does: nothing is recorded and the old
    // text returns.
    QVERIFY(!first->isRecording());
    QCOMPARE(first->labelText(), QStringLiteral("Ctrl+Alt+N"));
    QVERIFY(second->isRecording());
    QCOMPARE(second->labelText(), QStringLiteral("Press keys…"));

    press(Qt::Key_E, QStringLiteral("\x05"), Qt::ControlModifier);
    // The press reaches only the recorder that now has focus, so the first one neither reports nor
    // changes anything.
    QCOMPARE(firstRecorded.size(), 0);
    QCOMPARE(first->hotkey(), defaultHotkey(HotkeyAction::globalNewStory));
    QCOMPARE(second->hotkey(), combination("e", true, false, false, false));
}

void ShortcutRecorderTest::updateDuringRecordingKeepsRecording() {
    RecorderView *first = recorder("first");
    QVERIFY(clickCentre(first));
    // Setting a value from outside during recording replaces the stored combination, but the label
    // keeps the prompt until recording ends.
    first->setHotkey(combination("z", true, false, false, false));
    QVERIFY(first->isRecording());
    QCOMPARE(first->labelText(), QStringLiteral("Press keys…"));
    press(Qt::Key_Escape, QStringLiteral("\x1b"), {});
    // Escape shows the value set meanwhile, Ctrl+Z, and not the Ctrl+Alt+N held when recording
    // began, so cancelling must not restore an earlier copy.
    QCOMPARE(first->labelText(), QStringLiteral("Ctrl+Z"));
}

// The tests open a real window, so they need the GUI application object that this macro creates.
QTEST_MAIN(ShortcutRecorderTest)
#include "tst_shortcut_recorder.moc"
