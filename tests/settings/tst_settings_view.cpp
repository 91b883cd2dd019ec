// The settings window as a person uses it: read what it shows, click segments, swatches,
// recorders and reset buttons, flip the login switch, and check what was stored.

#include "platform/SettingsUserDefaults.h"
#include "settings/AppSettings.h"
#include "settings/LoginItemManager.h"
#include "settings/ShortcutRowsModel.h"
#include "shortcuts/RecorderView.h"
#include "shortcuts/ShortcutsStore.h"
#include "ui/SystemColors.h"

#include "support/Clicks.h"
#include "support/Hotkeys.h"
#include "support/KeyboardFocus.h"
#include "support/Patience.h"
#include "support/QuickItems.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

// Listed from top to bottom as the rows stand in the form; the position and Tab order tests rely
// on that. Each label also completes object names such as "recorder:New Story" and "reset:New
// Story".
const QString shortcutLabels[] = {"New Story (global)", "New Story",         "Refresh from Bear",
                                  "View: Not Started",  "View: In Progress", "View: Completed"};

using testsupport::combination;
using testsupport::findItem;
using testsupport::focusChain;
using testsupport::focusedName;
using testsupport::sceneRect;
using testsupport::shownFocusRings;
using testsupport::tabTo;

// The login tests put a regular file at this path to make registering fail, and remove it to let
// registering succeed.
QString autostartFolder() {
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart");
}

// Asks the settings storage itself and not AppSettings, so a test sees what was really written;
// nullopt means that the key has never been stored.
std::optional<QString> storedText(const QString &key) {
    return platform::SettingsUserDefaults().text(key);
}

} // namespace

// Qt Test runs the slots in the order they are declared here, which differs from the order of the
// definitions below. Each test, and each data row, gets a new window, but AppSettings,
// ShortcutsStore, LoginItemManager and the stored settings last for the whole run. A test that
// changes them therefore puts the defaults back, and the few that build on an earlier one must
// keep their place.
class SettingsViewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Runs first: nothing has been stored yet.
    void freshInstallation();
    void escapeInRecorderStoresNothing();
    void withoutGlobalKeysTheGlobalRowNamesTheCaptureCommand();
    void textSizeSegmentsStoreTheSize_data();
    void textSizeSegmentsStoreTheSize();
    void swatchMovesTheCheckAndStoresTheTheme_data();
    void swatchMovesTheCheckAndStoresTheTheme();
    void allSwatchesStandInOneRow_data();
    void allSwatchesStandInOneRow();
    void theFormScrollsWithABarInSight();
    void recordingAndResettingAShortcut();
    void aFourModifierCombinationFitsItsRow();
    void sharedCombinationMarksBothRows_data();
    void sharedCombinationMarksBothRows();
    void clearingAShortcut_data();
    void clearingAShortcut();
    void appearanceSegmentsStoreTheChoiceAndFollowTheDesktop_data();
    void appearanceSegmentsStoreTheChoiceAndFollowTheDesktop();
    void tabGoesThroughTheFormInReadingOrder();
    void keysWorkTheFocusedControls();
    void loginSwitchShowsTheFailure();
    // Must follow loginSwitchShowsTheFailure, which leaves the login item switched on.
    void showingTheWindowRereadsTheLoginStatus();

private:
    QQuickItem *item(const QString &objectName) const;
    void click(QQuickItem *target);
    bool swatchChecked(const QString &themeLabel) const;

    // Made in init and dropped in cleanup, so item pointers are good for one test or data row
    // only.
    std::unique_ptr<QQuickView> m_view;
};

void SettingsViewTest::init() {
    m_view = std::make_unique<QQuickView>();
    m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
    m_view->setSource(QUrl(QStringLiteral("qrc:/Ledeboard/settings/SettingsView.qml")));
    // On failure the first QML error becomes the message, which tells a broken import from a
    // mistake in the view.
    QVERIFY2(
        m_view->status() == QQuickView::Ready,
        qPrintable(m_view->errors().isEmpty() ? QString() : m_view->errors().first().toString()));
    m_view->show();
    // The tests send keys and follow the keyboard focus, which needs an active window; an exposed
    // one is not enough.
    m_view->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_view.get(), testsupport::patienceMs));
}

void SettingsViewTest::cleanup() {
    m_view.reset();
}

// Searches the current window on every call and gives null when nothing has that name, so callers
// check the result first.
QQuickItem *SettingsViewTest::item(const QString &objectName) const {
    return findItem(m_view->contentItem(), objectName);
}

// Brings the target into sight and then clicks its centre through the window. Scrolling sets
// contentY on the nearest flickable ancestor directly, so no animation has to be waited for.
void SettingsViewTest::click(QQuickItem *target) {
    QVERIFY(target);
    // As a person does, the form is scrolled first until the control is in sight.
    for (QQuickItem *ancestor = target->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        // Matched by class name, as Flickable's C++ class is not public Qt API; inherits also
        // accepts types derived from it.
        if (!ancestor->inherits("QQuickFlickable"))
            continue;
        const QRectF box = sceneRect(target);
        const qreal contentY = ancestor->property("contentY").toReal();
        // The 8 leaves a margin at the edge. In a window 440 high, a control whose bottom is at
        // 500 moves the content by 68 and ends at 432; one whose top is at -30 moves it back by 38
        // and starts at 8. A control already in sight moves nothing.
        if (box.bottom() > m_view->height())
            ancestor->setProperty("contentY", contentY + box.bottom() - m_view->height() + 8);
        else if (box.top() < 0)
            ancestor->setProperty("contentY", contentY + box.top() - 8);
        // Only the nearest flickable is scrolled.
        break;
    }
    // Catches a control that scrolling could not bring in, where a click would miss it and the
    // test would fail later for a less obvious reason.
    QVERIFY2(m_view->contentItem()->contains(testsupport::sceneCentre(target)),
             "the control is outside the window");
    QVERIFY(testsupport::clickCentre(target));
}

// A swatch or checkmark that cannot be found counts as unchecked, so a test expecting false should
// make sure separately that the swatch exists.
bool SettingsViewTest::swatchChecked(const QString &themeLabel) const {
    QQuickItem *swatch = item(QStringLiteral("swatch:") + themeLabel);
    if (!swatch)
        return false;
    // The search starts at the swatch, so the mark of another swatch cannot answer for this one.
    QQuickItem *check = findItem(swatch, QStringLiteral("checkmark"));
    return check && check->isVisible();
}

// Compares the whole form with its defaults and then makes sure that showing it stored nothing.
// Any test run earlier that stores a setting would break the last checks, even if it put the
// default back.
void SettingsViewTest::freshInstallation() {
    QQuickItem *root = m_view->rootObject();
    QCOMPARE(root->width(), 440.0);
    QCOMPARE(root->height(), 440.0);

    // "Large" is the chosen segment.
    for (const char *size : {"Small", "Medium", "Large", "Extra Large"}) {
        QQuickItem *segment = item(QStringLiteral("segment:") + QString::fromLatin1(size));
        QVERIFY2(segment, size);
        // Requires true for Large and false for the other three, so a second chosen segment fails
        // too.
        QCOMPARE(segment->property("chosen").toBool(), QByteArray(size) == "Large");
    }
    // Only the aurora swatch carries the checkmark.
    for (const char *theme : {"Aurora", "Sunset", "Ocean", "Forest", "Dusk", "Rose", "Midnight"}) {
        QVERIFY2(item(QStringLiteral("swatch:") + QString::fromLatin1(theme)), theme);
        QCOMPARE(swatchChecked(QString::fromLatin1(theme)), QByteArray(theme) == "Aurora");
    }
    // The recorders, top to bottom.
    const QStringList expected{"Ctrl+Alt+N", "Ctrl+N", "Ctrl+R", "Ctrl+1", "Ctrl+2", "Ctrl+3"};
    QStringList shown;
    // Starts below zero so that a first row at the very top would pass; after that each row must
    // be strictly lower than the one before.
    qreal previousY = -1;
    for (const QString &label : shortcutLabels) {
        auto *recorder = qobject_cast<RecorderView *>(item(QStringLiteral("recorder:") + label));
        QVERIFY2(recorder, qPrintable(label));
        const qreal y = recorder->mapToScene({0, 0}).y();
        QVERIFY(y > previousY);
        previousY = y;
        shown << recorder->labelText();
    }
    QCOMPARE(shown, expected);
    for (const QString &label : shortcutLabels) {
        QQuickItem *reset = item(QStringLiteral("reset:") + label);
        QVERIFY2(reset, qPrintable(label));
        // ToolTip.text is an attached property, so it is resolved in the button's own QML context,
        // where the ToolTip type is imported.
        QCOMPARE(QQmlProperty(reset, QStringLiteral("ToolTip.text"), qmlContext(reset)).read(),
                 QVariant(QStringLiteral("Reset to default")));
    }
    // No login error: the General section shows only the switch.
    QVERIFY(!item(QStringLiteral("loginError"))->isVisible());
    QVERIFY(!item(QStringLiteral("openAtLogin"))->property("checked").toBool());
    // Nothing is written by looking.
    QVERIFY(!storedText(AppSettings::key));
    QVERIFY(!storedText(AppSettings::themeKey));
    QVERIFY(!platform::SettingsUserDefaults().data(ShortcutsStore::defaultsKey));
}

void SettingsViewTest::escapeInRecorderStoresNothing() {
    auto *recorder = qobject_cast<RecorderView *>(item(QStringLiteral("recorder:New Story")));
    // The click starts recording, which replaces the combination by the prompt; Escape must bring
    // the old text back.
    click(recorder);
    QCOMPARE(recorder->labelText(), QStringLiteral("Press keys…"));
    QTest::keyClick(m_view.get(), Qt::Key_Escape);
    QCOMPARE(recorder->labelText(), QStringLiteral("Ctrl+N"));
    // The key must still be absent, not merely hold the default. This works because the tests that
    // record shortcuts are declared later.
    QVERIFY(!platform::SettingsUserDefaults().data(ShortcutsStore::defaultsKey));
    QCOMPARE(ShortcutsStore::shared().hotkey(HotkeyAction::newStory),
             defaultHotkey(HotkeyAction::newStory));
}

void SettingsViewTest::withoutGlobalKeysTheGlobalRowNamesTheCaptureCommand() {
    // The offscreen platform has neither an X server nor a desktop portal to give a global key.
    QQuickItem *note = item(QStringLiteral("note:New Story (global)"));
    QVERIFY(note);
    QVERIFY(note->isVisible());
    const QString text = note->property("text").toString();
    // Compared with the model's own text, so a change of wording there does not break this check;
    // the command is then looked for on its own.
    QCOMPARE(text, ShortcutRowsModel::noGlobalKeysNote());
    QVERIFY(text.contains(QStringLiteral("ledeboard capture")));
    // One line, whole.
    QCOMPARE(note->property("lineCount").toInt(), 1);
    // The implicit width is what the text needs, so being no wider than the item means that
    // nothing is cut off.
    QVERIFY(note->property("implicitWidth").toReal() <= note->width());
    // Right under its row, above the next one.
    QQuickItem *recorder = item(QStringLiteral("recorder:New Story (global)"));
    QQuickItem *next = item(QStringLiteral("recorder:New Story"));
    const qreal top = note->mapToScene({0, 0}).y();
    // The note's top is compared with the recorder's bottom edge, and its bottom with the top of
    // the next recorder, all in scene coordinates.
    QVERIFY(top >= recorder->mapToScene({0, recorder->height()}).y());
    QVERIFY(top + note->height() <= next->mapToScene({0, 0}).y());
    // The other rows carry no note.
    for (const QString &label : shortcutLabels) {
        // These rows have a note item too, used when two rows share a combination; here it must be
        // hidden.
        if (label != u"New Story (global)")
            QVERIFY2(!item(QStringLiteral("note:") + label)->isVisible(), qPrintable(label));
    }
}

// The scales are those AppSettings reports after the click. Large stands last so that the rows end
// on the default size, which later tests start from.
void SettingsViewTest::textSizeSegmentsStoreTheSize_data() {
    QTest::addColumn<QString>("segment");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("scale");
    QTest::newRow("Small") << "Small"
                           << "small" << 0.9;
    QTest::newRow("Extra Large") << "Extra Large"
                                 << "extraLarge" << 1.45;
    QTest::newRow("Medium") << "Medium"
                            << "medium" << 1.0;
    QTest::newRow("Large, back to the default") << "Large"
                                                << "large" << 1.2;
}

void SettingsViewTest::textSizeSegmentsStoreTheSize() {
    QFETCH(QString, segment);
    QFETCH(QString, stored);
    QFETCH(double, scale);
    click(item(QStringLiteral("segment:") + segment));
    // The stored word differs from the label: "Extra Large" is kept as "extraLarge".
    QCOMPARE(storedText(AppSettings::key), stored);
    QCOMPARE(AppSettings::shared().fontScale(), scale);
    for (const char *size : {"Small", "Medium", "Large", "Extra Large"}) {
        const QString name = QString::fromLatin1(size);
        // The segment clicked must be chosen and the one chosen before must let go.
        QCOMPARE(item(QStringLiteral("segment:") + name)->property("chosen").toBool(),
                 name == segment);
    }
}

// Aurora stands last, so the default theme is back when the rows are done.
void SettingsViewTest::swatchMovesTheCheckAndStoresTheTheme_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Midnight") << "Midnight"
                              << "midnight";
    QTest::newRow("Sunset") << "Sunset"
                            << "sunset";
    QTest::newRow("Aurora again") << "Aurora"
                                  << "aurora";
}

void SettingsViewTest::swatchMovesTheCheckAndStoresTheTheme() {
    QFETCH(QString, theme);
    QFETCH(QString, stored);
    click(item(QStringLiteral("swatch:") + theme));
    QCOMPARE(storedText(AppSettings::themeKey), stored);
    // Goes through all seven, so a check left behind on the old swatch fails as well as one
    // missing on the new.
    for (const char *label : {"Aurora", "Sunset", "Ocean", "Forest", "Dusk", "Rose", "Midnight"})
        QCOMPARE(swatchChecked(QString::fromLatin1(label)), QString::fromLatin1(label) == theme);
}

void SettingsViewTest::allSwatchesStandInOneRow_data() {
    QTest::addColumn<AppTextSize>("size");
    // The rows come from the enum itself, so a text size added later is tested without a change
    // here.
    for (AppTextSize size : allCases<AppTextSize>())
        QTest::addRow("%s", qPrintable(rawValue(size))) << size;
}

// Whatever the text size, the seven swatches stand side by side in one row, apart, inside the
// form's group and the window.
void SettingsViewTest::allSwatchesStandInOneRow() {
    QFETCH(AppTextSize, size);
    // Set directly and not by a click, as only the resulting layout matters.
    AppSettings::shared().setTextSize(size);
    // A failed check returns from the test at once; the guard still puts the default size back for
    // the tests after it.
    auto restore = qScopeGuard([] { AppSettings::shared().setTextSize(AppTextSize::large); });
    QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("swatch:Midnight")), testsupport::patienceMs);
    QList<QRectF> boxes;
    for (const char *label : {"Aurora", "Sunset", "Ocean", "Forest", "Dusk", "Rose", "Midnight"}) {
        QQuickItem *swatch = item(QStringLiteral("swatch:") + QString::fromLatin1(label));
        QVERIFY(swatch && swatch->isVisible());
        boxes << sceneRect(swatch);
    }
    // Equal tops prove a single row. Inside the window, each swatch must start at least 6 after
    // the end of the one before: if one ends at 60, the next may start at 66 but not at 65.
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        QVERIFY2(qFuzzyCompare(boxes.at(i).top(), boxes.first().top()),
                 qPrintable(QStringLiteral("swatch %1 at %2, the first at %3")
                                .arg(i)
                                .arg(boxes.at(i).top())
                                .arg(boxes.first().top())));
        QVERIFY(boxes.at(i).left() >= 0 && boxes.at(i).right() <= m_view->width());
        if (i > 0)
            QVERIFY2(boxes.at(i).left() - boxes.at(i - 1).right() >= 6,
                     qPrintable(QStringLiteral("%1 between swatches %2 and %3")
                                    .arg(boxes.at(i).left() - boxes.at(i - 1).right())
                                    .arg(i - 1)
                                    .arg(i)));
    }
}

// The form is taller than the window: its scroll bar is in sight before anything moves, and the
// wheel or a drag of the bar brings the last shortcut into the window.
void SettingsViewTest::theFormScrollsWithABarInSight() {
    QQuickItem *bar = item(QStringLiteral("formScrollBar"));
    QVERIFY(bar);
    // The bar is a child of the flickable it scrolls, so its parent gives the content height and
    // the scroll position.
    QQuickItem *form = bar->parentItem();
    QVERIFY(form->property("contentHeight").toReal() > form->height());
    QQuickItem *handle = bar->property("contentItem").value<QQuickItem *>();
    QVERIFY(bar->isVisible() && handle && handle->isVisible());
    // A bar that fades out while idle would still count as visible, so the opacity is checked as
    // well, and again after scrolling.
    QVERIFY2(handle->opacity() >= 0.5, qPrintable(QString::number(handle->opacity())));
    const QRectF handleBox = sceneRect(handle);
    QVERIFY(handleBox.width() >= 2 && handleBox.right() <= m_view->width());
    // A handle shorter than the form is what tells a person that there is more to see.
    QVERIFY(handleBox.height() < form->height());

    QQuickItem *lastReset = item(QStringLiteral("reset:View: Completed"));
    // The last row starts below the window's lower edge; otherwise the scrolling below would prove
    // nothing.
    QVERIFY(sceneRect(lastReset).top() > m_view->height());

    const QPointF middle(m_view->width() / 2.0, m_view->height() / 2.0);
    // Stops at the end of the form, or after 100 turns so that a form that does not scroll fails
    // the check below instead of looping for ever.
    for (int turn = 0; turn < 100 && !form->property("atYEnd").toBool(); ++turn) {
        // Qt counts 120 for one notch of the wheel, so each event is three notches; the negative
        // value scrolls down.
        QWheelEvent wheel(middle, m_view->mapToGlobal(middle), QPoint(), QPoint(0, -120 * 3),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(m_view.get(), &wheel);
        // Scrolling can go on after the event, so the next turn waits until the form is at rest.
        QTRY_VERIFY_WITH_TIMEOUT(!form->property("moving").toBool(), testsupport::patienceMs);
    }
    QVERIFY(sceneRect(lastReset).bottom() <= m_view->height());
    QVERIFY(handle->opacity() >= 0.5);

    // Back to the top by dragging the bar's handle.
    const QPoint grab = sceneRect(handle).center().toPoint();
    QTest::mousePress(m_view.get(), Qt::LeftButton, {}, grab);
    // Moves in steps of 20, as a drag would. From y = 307 the last step lands on 7, so one more
    // move to 0 follows to take the handle all the way up.
    for (int y = grab.y(); y >= 0; y -= 20)
        QTest::mouseMove(m_view.get(), QPoint(grab.x(), y));
    QTest::mouseMove(m_view.get(), QPoint(grab.x(), 0));
    QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, QPoint(grab.x(), 0));
    QTRY_VERIFY_WITH_TIMEOUT(form->property("atYBeginning").toBool(), testsupport::patienceMs);
    // The last row is out of sight again, so the content really moved back and not just the
    // handle.
    QVERIFY(sceneRect(lastReset).top() > m_view->height());
}

void SettingsViewTest::recordingAndResettingAShortcut() {
    auto *recorder =
        qobject_cast<RecorderView *>(item(QStringLiteral("recorder:Refresh from Bear")));
    click(recorder);
    QVERIFY(recorder->isRecording());
    // A complete combination ends the recording by itself and is stored without a further
    // confirmation.
    QTest::keyClick(m_view.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);

    // The flags are command, option, control and shift, in that order. Ctrl is kept as command, so
    // Ctrl+Shift+E has command and shift set and control false, as the stored text below shows.
    const Hotkey recorded = combination(QStringLiteral("e"), true, false, false, true);
    QCOMPARE(ShortcutsStore::shared().hotkey(HotkeyAction::refresh), recorded);
    QCOMPARE(recorder->labelText(), QStringLiteral("Ctrl+Shift+E"));
    const auto stored = platform::SettingsUserDefaults().data(ShortcutsStore::defaultsKey);
    QVERIFY(stored);
    // Compares the raw stored text, so the names of the fields and their order are part of what is
    // checked.
    QVERIFY2(stored->contains(R"("refresh":{"key":"e","command":true,"option":false,)"
                              R"("control":false,"shift":true})"),
             stored->constData());
    // The other rows are untouched.
    QCOMPARE(qobject_cast<RecorderView *>(item(QStringLiteral("recorder:New Story")))->labelText(),
             QStringLiteral("Ctrl+N"));

    click(item(QStringLiteral("reset:Refresh from Bear")));
    QCOMPARE(ShortcutsStore::shared().hotkey(HotkeyAction::refresh),
             defaultHotkey(HotkeyAction::refresh));
    QCOMPARE(recorder->labelText(), QStringLiteral("Ctrl+R"));
    // Resetting writes the default combination out; it does not remove the entry for the action.
    QVERIFY(platform::SettingsUserDefaults()
                .data(ShortcutsStore::defaultsKey)
                ->contains(R"("refresh":{"key":"r","command":true,)"));
}

// Two rows given the same combination both say so under the row and in an orange frame; the
// upper one is the one the dashboard answers. Changing one of them takes the marks away.
void SettingsViewTest::sharedCombinationMarksBothRows_data() {
    // In each pair the upper row must really stand above the lower one in the form, because the
    // two notes differ by position.
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    QTest::newRow("New Story and View: In Progress")
        << QStringLiteral("New Story") << QStringLiteral("View: In Progress");
    QTest::newRow("Refresh from Bear and View: Completed")
        << QStringLiteral("Refresh from Bear") << QStringLiteral("View: Completed");
}

void SettingsViewTest::sharedCombinationMarksBothRows() {
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    const auto recorderOf = [this](const QString &label) {
        return qobject_cast<RecorderView *>(item(QStringLiteral("recorder:") + label));
    };
    // Gives an empty text for a hidden note as well as a missing one, so a comparison with
    // QString() means that no note is shown.
    const auto noteOf = [this](const QString &label) {
        QQuickItem *note = item(QStringLiteral("note:") + label);
        return note && note->isVisible() ? note->property("text").toString() : QString();
    };
    // The lower row is recorded first, so the upper one is the latecomer. That it still answers
    // the combination shows that position decides and not the order of recording.
    for (const QString &label : {lower, upper}) {
        click(recorderOf(label));
        QTest::keyClick(m_view.get(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(recorderOf(label)->labelText(), QStringLiteral("Ctrl+Shift+K"));
    }

    QCOMPARE(noteOf(upper), QStringLiteral("Also used by “%1”.").arg(lower));
    QCOMPARE(noteOf(lower), QStringLiteral("Also used by “%1”, which answers it.").arg(upper));
    for (const QString &label : shortcutLabels) {
        const bool marked = label == upper || label == lower;
        QCOMPARE(recorderOf(label)->property("shared").toBool(), marked);
        // The frame is taken to be the recorder's first child; an item put before it in the
        // recorder would break this check.
        const QColor frame = QQmlProperty::read(recorderOf(label)->childItems().first(),
                                                QStringLiteral("border.color"))
                                 .value<QColor>();
        // Holds both ways: the two rows must have the orange frame and the other four must not.
        QCOMPARE(frame == QColor(255, 149, 0), marked);
    }
    // The note sits whole under its row, above the next one, once the form is laid out again.
    QQuickItem *note = item(QStringLiteral("note:") + lower);
    // Showing the note changes the layout, which settles a little later, so both measurements are
    // retried until they fit.
    QTRY_VERIFY_WITH_TIMEOUT(note->property("implicitWidth").toReal() <= note->width(),
                             testsupport::patienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(
        note->mapToScene({0, 0}).y() >=
            recorderOf(lower)->mapToScene({0, recorderOf(lower)->height()}).y(),
        testsupport::patienceMs);

    // Resetting one of the two ends the clash, so the marks go from both although the upper row
    // still has Ctrl+Shift+K.
    click(item(QStringLiteral("reset:") + lower));
    QCOMPARE(noteOf(upper), QString());
    QCOMPARE(noteOf(lower), QString());
    QVERIFY(!recorderOf(upper)->property("shared").toBool());
    // The store outlives this window, so the upper row gets its default back for the tests that
    // follow.
    click(item(QStringLiteral("reset:") + upper));
}

// The clear button, or Backspace while recording, leaves the row without a combination, shown
// as "None" and stored as such; the reset button brings the default back.
void SettingsViewTest::clearingAShortcut_data() {
    // Both ways of clearing end in the same checks; byKey only selects how the row is cleared.
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("button, Refresh from Bear") << QStringLiteral("Refresh from Bear") << false;
    QTest::newRow("Backspace, View: Completed") << QStringLiteral("View: Completed") << true;
    QTest::newRow("button, global new story") << QStringLiteral("New Story (global)") << false;
}

void SettingsViewTest::clearingAShortcut() {
    QFETCH(QString, label);
    QFETCH(bool, byKey);
    auto *recorder = qobject_cast<RecorderView *>(item(QStringLiteral("recorder:") + label));
    QQuickItem *clear = item(QStringLiteral("clear:") + label);
    QVERIFY(clear);
    QVERIFY(clear->isVisible());
    QCOMPARE(QQmlProperty(clear, QStringLiteral("ToolTip.text"), qmlContext(clear)).read(),
             QVariant(QStringLiteral("Clear shortcut")));
    if (byKey) {
        click(recorder);
        QTest::keyClick(m_view.get(), Qt::Key_Backspace);
    } else {
        click(clear);
    }
    QCOMPARE(recorder->labelText(), QStringLiteral("None"));
    // Backspace must end the recording as well as clear the row, or the next key would be taken as
    // a combination.
    QVERIFY(!recorder->isRecording());
    std::optional<HotkeyAction> action;
    // Finds the action that belongs to the row by its label. The global scope operator is needed
    // because the local variable of the same name hides the function.
    for (const HotkeyAction each : allCases<HotkeyAction>()) {
        if (::label(each) == label)
            action = each;
    }
    QVERIFY(action);
    // A cleared shortcut is a value of its own in the store, different from having nothing stored,
    // which would give the default.
    QVERIFY(ShortcutsStore::shared().hotkey(*action).isNone());
    const auto stored = platform::SettingsUserDefaults().data(ShortcutsStore::defaultsKey);
    QVERIFY(stored);
    // For the refresh action the text looked for is "refresh":{"key":"","command":false, so
    // clearing is kept as an empty key.
    QVERIFY2(
        stored->contains("\"" + rawValue(*action).toUtf8() + "\":{\"key\":\"\",\"command\":false,"),
        stored->constData());

    click(item(QStringLiteral("reset:") + label));
    QCOMPARE(ShortcutsStore::shared().hotkey(*action), defaultHotkey(*action));
    // The defaults differ from row to row, so the label is only required to show some combination
    // again.
    QVERIFY(recorder->labelText() != QStringLiteral("None"));
}

// "Light" is chosen at first; "Follow the desktop" is stored and, on a desktop that prefers
// dark, turns the window dark at once; "Light" turns it back.
void SettingsViewTest::appearanceSegmentsStoreTheChoiceAndFollowTheDesktop_data() {
    QTest::addColumn<bool>("desktopDark");
    QTest::newRow("desktop prefers dark") << true;
    QTest::newRow("desktop prefers light") << false;
}

void SettingsViewTest::appearanceSegmentsStoreTheChoiceAndFollowTheDesktop() {
    QFETCH(bool, desktopDark);
    AppSettings &settings = AppSettings::shared();
    // Both values are put back even when a check fails, since the next row starts by expecting
    // Light to be chosen.
    const auto restore = qScopeGuard([&settings] {
        settings.setDesktopPrefersDark(false);
        settings.setAppearance(AppAppearance::light);
    });
    // Set before the choice is made: with Light still chosen, a desktop that prefers dark must not
    // change the window yet.
    settings.setDesktopPrefersDark(desktopDark);
    QQuickItem *lightSegment = item(QStringLiteral("segment:Light"));
    QQuickItem *follow = item(QStringLiteral("segment:Follow the desktop"));
    QVERIFY(lightSegment && follow);
    QVERIFY(lightSegment->property("chosen").toBool());
    QVERIFY(!follow->property("chosen").toBool());
    const QColor lightBackground = m_view->rootObject()->property("color").value<QColor>();
    QCOMPARE(lightBackground, QColor(0xec, 0xec, 0xec));

    click(follow);
    QVERIFY(follow->property("chosen").toBool());
    QCOMPARE(storedText(AppSettings::appearanceKey),
             std::optional(QStringLiteral("followDesktop")));
    QCOMPARE(settings.isDark(), desktopDark);
    const QColor background = m_view->rootObject()->property("color").value<QColor>();
    // Works for both rows: if the desktop prefers dark, the colour must differ from the light one,
    // otherwise it must be the same. No waiting is done, so the change has to come with the click.
    QCOMPARE(background == lightBackground, !desktopDark);
    QCOMPARE(background, SystemColors::windowBackground());

    // The desktop's preference is still set here, so in the dark row this shows that Light
    // overrides it.
    click(lightSegment);
    QCOMPARE(storedText(AppSettings::appearanceKey), std::optional(QStringLiteral("light")));
    QVERIFY(!settings.isDark());
    QCOMPARE(m_view->rootObject()->property("color").value<QColor>(), lightBackground);
}

// Super, not Meta, and the whole text shown: the recorder widens and keeps clear of the label and
// of the reset button, inside the window.
void SettingsViewTest::aFourModifierCombinationFitsItsRow() {
    const QString label = QStringLiteral("New Story (global)");
    auto *recorder = qobject_cast<RecorderView *>(item(QStringLiteral("recorder:") + label));
    click(recorder);
    // The text must list the modifiers as Super, Ctrl, Alt, Shift, whatever the order in which
    // they are given here.
    QTest::keyClick(m_view.get(), Qt::Key_K,
                    Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(recorder->labelText(), QStringLiteral("Super+Ctrl+Alt+Shift+K"));

    QQuickItem *text = findItem(recorder, QStringLiteral("recorderText"));
    QVERIFY(text);
    QVERIFY(!text->property("truncated").toBool());
    // Not being elided is not enough: the item must also be at least as wide as its text needs.
    QVERIFY(text->width() >= text->implicitWidth());
    QQuickItem *reset = item(QStringLiteral("reset:") + label);
    // A function and not a stored rectangle, because the retried check below has to measure the
    // recorder anew each time.
    const auto box = [recorder] { return sceneRect(recorder); };
    // The row lays itself out again on the next polish.
    QTRY_VERIFY_WITH_TIMEOUT(reset->mapToScene({0, 0}).x() >= box().right(),
                             testsupport::patienceMs);
    // 86 is the recorder's width for its default combination, as the end of this test confirms, so
    // it must have grown.
    QVERIFY(box().width() > 86);
    QQuickItem *rowLabel = item(QStringLiteral("shortcutLabel:") + label);
    // Uses the width the label's text needs, so the end of the words counts and not the end of the
    // item that holds them.
    QVERIFY(rowLabel->mapToScene({rowLabel->implicitWidth(), 0}).x() <= box().left());
    QVERIFY(reset->mapToScene({reset->width(), 0}).x() <= m_view->width());

    click(item(QStringLiteral("reset:") + label));
    QCOMPARE(recorder->labelText(), QStringLiteral("Ctrl+Alt+N"));
    // The recorder must shrink again, not keep the widest size it ever had.
    QCOMPARE(recorder->width(), 86.0);
}

// Tab goes through the form in reading order; each control shows the focus ring and the form
// scrolls to keep it in sight. Shift+Tab goes back.
void SettingsViewTest::tabGoesThroughTheFormInReadingOrder() {
    // Lists the stops in reading order: two at the top, four sizes, seven themes, two appearances
    // and three for each of the six shortcut rows, 33 in all.
    QStringList expected{QStringLiteral("openAtLogin"), QStringLiteral("chooseLibrary")};
    for (const char *size : {"Small", "Medium", "Large", "Extra Large"})
        expected << QStringLiteral("segment:") + QString::fromLatin1(size);
    for (const char *theme : {"Aurora", "Sunset", "Ocean", "Forest", "Dusk", "Rose", "Midnight"})
        expected << QStringLiteral("swatch:") + QString::fromLatin1(theme);
    expected << QStringLiteral("segment:Light") << QStringLiteral("segment:Follow the desktop");
    // Within a row, Tab goes from the recorder to its clear button and then to its reset button.
    for (const QString &label : shortcutLabels)
        expected << QStringLiteral("recorder:") + label << QStringLiteral("clear:") + label
                 << QStringLiteral("reset:") + label;

    const QRectF window(0, 0, m_view->width(), m_view->height());
    QStringList seen;
    // Presses Tab once more than there are stops, 34 times for 33, so the last press must come
    // round to the first control.
    for (qsizetype stop = 0; stop <= expected.size(); ++stop) {
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        const QString name = focusedName(m_view.get());
        seen << name;
        QQuickItem *focused = item(name);
        QVERIFY2(focused, qPrintable(name));
        // Exactly one ring may be shown and it must belong to the focused item, so a ring left
        // behind on the previous control fails.
        const QList<QQuickItem *> rings = shownFocusRings(m_view.get());
        QCOMPARE(rings.size(), 1);
        QVERIFY2(rings.first()->parentItem() == focused, qPrintable(name));
        // Checked straight after each key, so the form has to scroll together with the focus.
        QVERIFY2(window.contains(sceneRect(focused)), qPrintable(name));
    }
    QCOMPARE(seen, expected + QStringList{expected.first()});
    // The focus is on the first control again, so going back twice must wrap round to the last one
    // and then reach the one before it.
    QCOMPARE(focusChain(m_view.get(), 2, true),
             (QStringList{expected.last(), expected.at(expected.size() - 2)}));
    QVERIFY(window.contains(sceneRect(item(expected.at(expected.size() - 2)))));
}

// Space and Return choose the focused segment or swatch; on a recorder they start recording,
// which leaves the keyboard with the recorder; on a reset button they reset its row.
void SettingsViewTest::keysWorkTheFocusedControls() {
    // Gets there with the Tab key and not by setting the focus, so the whole test needs no mouse.
    QVERIFY(tabTo(m_view.get(), QStringLiteral("segment:Small")));
    QTest::keyClick(m_view.get(), Qt::Key_Space);
    QCOMPARE(AppSettings::shared().fontScale(), 0.9);
    QVERIFY(tabTo(m_view.get(), QStringLiteral("swatch:Midnight")));
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    QCOMPARE(storedText(AppSettings::themeKey), QStringLiteral("midnight"));

    const QString row = QStringLiteral("Refresh from Bear");
    auto *recorder = qobject_cast<RecorderView *>(item(QStringLiteral("recorder:") + row));
    QVERIFY(tabTo(m_view.get(), QStringLiteral("recorder:") + row));
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    // Return starts the recording here; the next combination is then taken by the recorder and not
    // by the form.
    QVERIFY(recorder->isRecording());
    QTest::keyClick(m_view.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(ShortcutsStore::shared().hotkey(HotkeyAction::refresh),
             combination(QStringLiteral("e"), true, false, false, true));
    QVERIFY(!recorder->isRecording());
    // The focus must stay on the recorder after recording, or the next Tab would start from
    // somewhere else.
    QCOMPARE(focusedName(m_view.get()), QStringLiteral("recorder:") + row);
    QCOMPARE(shownFocusRings(m_view.get()).size(), 1);
    // This also moves the focus: after the two steps it is on the reset button, which is why the
    // Space below resets the row.
    QCOMPARE(focusChain(m_view.get(), 2),
             (QStringList{QStringLiteral("clear:") + row, QStringLiteral("reset:") + row}));
    QTest::keyClick(m_view.get(), Qt::Key_Space);
    QCOMPARE(ShortcutsStore::shared().hotkey(HotkeyAction::refresh),
             defaultHotkey(HotkeyAction::refresh));

    // Space and Return above changed the text size and the theme for the whole process, so both
    // defaults are put back; the shortcut was already reset by key.
    AppSettings::shared().setTextSize(AppTextSize::large);
    AppSettings::shared().setTheme(AppTheme::aurora);
}

void SettingsViewTest::loginSwitchShowsTheFailure() {
    // A regular file where the autostart folder belongs: the entry cannot be written.
    QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME"));
    // Opening for writing creates the file. The autostart folder must not exist yet, as a file
    // cannot be opened in its place.
    QFile blocker(autostartFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QQuickItem *toggle = item(QStringLiteral("openAtLogin"));
    QQuickItem *error = item(QStringLiteral("loginError"));
    // The click asks for on, but registering fails, so the switch must come back to off instead of
    // staying where the click put it.
    click(toggle);
    QVERIFY(!toggle->property("checked").toBool());
    QVERIFY(error->isVisible());
    QVERIFY(!error->property("text").toString().isEmpty());
    // The line shows the shared manager's own message, so the view adds or drops nothing.
    QCOMPARE(error->property("text").toString(), LoginItemManager::shared().lastErrorText());

    // Once the folder can be made, the next change succeeds and the line goes away.
    QVERIFY(QFile::remove(autostartFolder()));
    // The manager makes the folder and the entry now, and the success clears the error that hid
    // nothing but the line itself until then.
    click(toggle);
    QVERIFY(toggle->property("checked").toBool());
    QVERIFY(!error->isVisible());
    // The entry is left in place on purpose, as the next test starts from a login item that is
    // switched on.
    QVERIFY(QFile::exists(autostartFolder() + QStringLiteral("/ledeboard.desktop")));
}

// Shows that the view asks for the login status again whenever it is shown, and not only when it
// is created: the same window is hidden and shown here.
void SettingsViewTest::showingTheWindowRereadsTheLoginStatus() {
    QQuickItem *toggle = item(QStringLiteral("openAtLogin"));
    QVERIFY(toggle->property("checked").toBool()); // left on by the previous test
    m_view->hide();
    // Switched off elsewhere while the window was away.
    QVERIFY(QFile::remove(autostartFolder() + QStringLiteral("/ledeboard.desktop")));
    // Nothing watches the file, so the switch keeps the status last read until the window is shown
    // again.
    QVERIFY(toggle->property("checked").toBool());
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get(), testsupport::patienceMs));
    // Checked without a retry, so the status has to be read again by the time the window is
    // exposed.
    QVERIFY(!toggle->property("checked").toBool());
}

// The window and its key and mouse events need a GUI application, so a guiless main would not do
// here.
QTEST_MAIN(SettingsViewTest)
#include "tst_settings_view.moc"
