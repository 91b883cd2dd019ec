// The capture panel as a person uses it: summon it, type a slug, pick a status and a beat,
// press Return or Escape, and summon it again. Bear's side is the fake that records requests.

#include "app/CaptureForm.h"
#include "app/CapturePanel.h"
#include "platform/UrlOpener.h"
#include "reader/BearDatabase.h"
#include "store/LedeboardModel.h"
#include "story/StoryRules.h"
#include "support/Clicks.h"
#include "support/FakeBear.h"
#include "support/KeyboardFocus.h"
#include "support/Patience.h"
#include "support/QuickItems.h"
#include "support/StandInOpener.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QScreen>
#include <QSemaphore>
#include <QTest>

#include <memory>

using testsupport::clickCentre;
using testsupport::FakeBear;
using testsupport::sceneRect;
using testsupport::typeText;

namespace {

// The outermost visible items under `root` whose `text` property is `text` (a button, not the
// label inside it).
QList<QQuickItem *> itemsWithText(QQuickItem *root, const QString &text) {
    // A match ends the descent into that item, so a button whose inner label carries the same text
    // counts once. A hidden child is dropped together with everything below it, and `root` itself
    // is not compared.
    QList<QQuickItem *> found;
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->property("text").toString() == text)
            found << child;
        else
            found << itemsWithText(child, text);
    }
    return found;
}

// Text of the newest request, not the first. It is empty both when nothing has been sent and when
// the request carries no text item, so callers check the number of requests first.
QString storyText(const FakeBear &bear) {
    if (bear.requests().isEmpty())
        return {};
    return bear.requests().last().item(QStringLiteral("text")).value_or(QString());
}

} // namespace

// The tests share one CapturePanel and one engine, so the window and the form's fields outlive
// each function; `init` supplies a new FakeBear and `cleanup` empties the form to keep them apart.
// Qt Test runs the private slots in the order declared here, and showBuildsOneFloatingPanel has to
// stay first because it expects that no window exists yet. Sending is asynchronous, so tests that
// expect a story wait for the request count before they look at its text.
class CapturePanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void showBuildsOneFloatingPanel();
    void returnCreatesAndResets();
    void createStoryButtonCreates_data();
    void createStoryButtonCreates();
    void escapeAndCancelKeepTheForm_data();
    void escapeAndCancelKeepTheForm();
    void showingAgainKeepsFieldsAndFocus();
    void blankSlugIsSentUnchanged();
    void aCreateThatCannotReachBearKeepsThePanelAndSaysWhy();
    void aSlowDesktopsRefusalReachesThePanelWhenItComes();
    void aSecondCreateWhileTheTemplateIsReadSendsNothingMore();
    void aDraftFillsSlugStatusAndOfferedBeat_data();
    void aDraftFillsSlugStatusAndOfferedBeat();
    void theBeatListPopsOverThePanelAndClosesOnAChoice();
    void tabGoesThroughTheFormInReadingOrder();
    void keysPressTheFocusedControl_data();
    void keysPressTheFocusedControl();

private:
    // Null until the first show, so `root` and `slugField`, which go through it, may be called
    // only after that.
    CapturePanelWindow *panel() const { return CapturePanel::shared().panel(); }
    QQuickItem *root() const { return panel()->rootObject(); }
    QQuickItem *slugField() const {
        return root()->findChild<QQuickItem *>(QStringLiteral("slugField"));
    }
    QQuickItem *onlyItemWithText(const QString &text);
    void showAndWait();
    void chooseBeat(const QString &label);

    FakeBear *m_bear = nullptr;
    std::unique_ptr<QQmlEngine> m_engine;
};

// The panel is built in the engine of the application, here this test's one engine.
void CapturePanelTest::initTestCase() {
    // The shared panel gets a bare pointer while ownership stays in m_engine. The import path is
    // set before the hand-over so that the panel's QML can find its modules under qrc:/ when it is
    // first built.
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    CapturePanel::shared().setEngine(m_engine.get());
}

void CapturePanelTest::cleanupTestCase() {
    // The shared panel must let go of the engine before the engine is destroyed, or it would be
    // left with a dangling pointer.
    CapturePanel::shared().setEngine(nullptr);
    m_engine.reset();
}

void CapturePanelTest::init() {
    // A new fake for each test starts with an empty request list, which is what lets the tests
    // compare the count with 0 or 1 outright.
    m_bear = new FakeBear(nullptr, this);
}

void CapturePanelTest::cleanup() {
    // Runs after a failed test too, so a panel left open or a half-filled form does not spread the
    // failure to later tests.
    CapturePanel::shared().close();
    // Leave an empty form behind for the next test, the way a create does.
    CaptureForm &form = CapturePanel::shared().form();
    // Status 1 is "In Progress" and beat 0 is "None", the same values returnCreatesAndResets finds
    // after a create. Change them together with the form's defaults.
    form.setSlug(QString());
    form.setStatusIndex(1);
    form.setBeatIndex(0);
    delete m_bear;
    m_bear = nullptr;
}

// Finding none and finding several both give null, and the warning tells the two apart by the
// count. Insisting on one match keeps a click from landing on whichever item happens to come
// first.
QQuickItem *CapturePanelTest::onlyItemWithText(const QString &text) {
    const QList<QQuickItem *> items = itemsWithText(panel()->contentItem(), text);
    if (items.size() != 1)
        qWarning() << "items with text" << text << ":" << items.size();
    return items.size() == 1 ? items.first() : nullptr;
}

// Being exposed is not enough for keyboard tests: the window must also be active before typed keys
// reach the focused field. `show` takes no draft here, so the form keeps whatever it held.
void CapturePanelTest::showAndWait() {
    CapturePanel::shared().show();
    QVERIFY(panel());
    QVERIFY(QTest::qWaitForWindowExposed(panel(), testsupport::patienceMs));
    QVERIFY(QTest::qWaitForWindowActive(panel(), testsupport::patienceMs));
}

// Call this with the panel shown and before any create, since it ends by checking that nothing has
// been sent.
void CapturePanelTest::chooseBeat(const QString &label) {
    // As a person does in a list longer than the panel: open it, walk with the arrow keys,
    // take the entry with Return (which then does not create the story).
    auto *picker = root()->findChild<QQuickItem *>(QStringLiteral("beatPicker"));
    QVERIFY(clickCentre(picker));
    QObject *popup = picker->property("popup").value<QObject *>();
    // A popup is `opened` only when its opening transition is over, so no arrow key is sent to a
    // list still on its way in.
    QTRY_VERIFY_WITH_TIMEOUT(popup->property("opened").toBool(), testsupport::patienceMs);
    // Labels and picker rows share their indices. With "None" highlighted at 0 and the target at
    // 3, the loop below presses Down three times; with the highlight beyond the target it presses
    // Up.
    const int target = CaptureForm::beatLabels().indexOf(label);
    QVERIFY(target >= 0);
    int highlighted = picker->property("highlightedIndex").toInt();
    while (highlighted != target) {
        QTest::keyClick(panel(), highlighted < target ? Qt::Key_Down : Qt::Key_Up);
        const int next = picker->property("highlightedIndex").toInt();
        // Each key must move the highlight. If the list stopped responding, the loop would
        // otherwise never end.
        QVERIFY(next != highlighted);
        highlighted = next;
    }
    QTest::keyClick(panel(), Qt::Key_Return);
    // Waits for the list to be gone, so that the caller's next click or Return reaches the form
    // instead of the popup.
    QTRY_VERIFY_WITH_TIMEOUT(!popup->property("visible").toBool(), testsupport::patienceMs);
    QCOMPARE(picker->property("displayText").toString(), label);
    QCOMPARE(m_bear->requests().size(), 0);
}

void CapturePanelTest::showBuildsOneFloatingPanel() {
    // Holds only while no earlier test has shown the panel: the window is built on the first show
    // and then kept.
    QVERIFY(!panel());
    showAndWait();
    CapturePanelWindow *first = panel();
    QCOMPARE(first->title(), QStringLiteral("New Story"));
    QVERIFY(first->flags().testFlag(Qt::Tool));
    QVERIFY(first->flags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(first->width(), 300);
    QVERIFY(first->height() > 150);
    // The window follows the height of its QML root, rounded because the root's height is a real
    // number and the window's an integer.
    QCOMPARE(first->height(), qRound(root()->height()));

    // Centred on its screen, on every show, and always the same window.
    const QPoint centre = first->screen()->availableGeometry().center();
    // Integer centres can be off by a pixel in each direction, hence a tolerance of 2 in the sum
    // of both distances.
    QVERIFY((first->geometry().center() - centre).manhattanLength() <= 2);
    // Moved to the corner first, so the second check passes only if `show` centres the window
    // again, not because it never moved.
    first->setPosition(0, 0);
    CapturePanel::shared().show();
    QCOMPARE(panel(), first);
    QVERIFY((first->geometry().center() - centre).manhattanLength() <= 2);

    // Each text must belong to exactly one visible item. Finding "None" also shows that the beat
    // picker starts without a beat.
    for (const char *text :
         {"New Story", "Not Started", "In Progress", "Completed", "None", "Cancel", "Create Story"})
        QVERIFY2(onlyItemWithText(QString::fromUtf8(text)), text);
    QCOMPARE(slugField()->property("placeholderText").toString(), QStringLiteral("Story slug…"));
    // The other tests rely on this: they type straight after showAndWait without clicking the
    // field.
    QVERIFY(slugField()->hasActiveFocus());
}

// Every field is moved off its default before the create, so the checks after the second show can
// tell a reset from a field that was never touched.
void CapturePanelTest::returnCreatesAndResets() {
    showAndWait();
    typeText(panel(), QStringLiteral("budget-vote"));
    QVERIFY(clickCentre(onlyItemWithText(QStringLiteral("Completed"))));
    chooseBeat(beatLabel(QStringLiteral("ukraine")));
    QCOMPARE(m_bear->requests().size(), 0);

    // The beat list is closed by now, so this Return creates the story, whereas the one inside
    // chooseBeat only took an entry.
    QTest::keyClick(panel(), Qt::Key_Return);

    // The template is read on another thread before the story goes out, so the request cannot be
    // expected straight after the key.
    QTRY_COMPARE_WITH_TIMEOUT(m_bear->requests().size(), 1, testsupport::patienceMs);
    QCOMPARE(m_bear->requests().first().action, QStringLiteral("/create"));
    const QString text = storyText(*m_bear);
    QVERIFY2(text.startsWith(QStringLiteral("# budget-vote\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("**Status:** #stories/completed")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("**Beat:** #beats/ukraine")), qPrintable(text));
    // Checked without waiting: by the time the request has been recorded the panel must already be
    // hidden.
    QVERIFY(!panel()->isVisible());

    // The next show presents an empty form with "In Progress" and "None".
    showAndWait();
    QCOMPARE(slugField()->property("text").toString(), QString());
    auto *statusPicker = root()->findChild<QQuickItem *>(QStringLiteral("statusPicker"));
    QCOMPARE(statusPicker->property("currentIndex").toInt(), 1);
    auto *beatPicker = root()->findChild<QQuickItem *>(QStringLiteral("beatPicker"));
    QCOMPARE(beatPicker->property("displayText").toString(), QStringLiteral("None"));
}

// The URL is over the system's limit: the panel stays open with what was typed, a line below the
// form says why, and clicking the line puts it away.
void CapturePanelTest::aCreateThatCannotReachBearKeepsThePanelAndSaysWhy() {
    showAndWait();
    typeText(panel(), QStringLiteral("budget-vote"));
    QVERIFY(clickCentre(onlyItemWithText(QStringLiteral("Completed"))));
    // Taken after the form is filled in and before the notice exists, as the measure for both the
    // growth and the return to size below.
    const int heightBefore = panel()->height();
    // Replaces the handler for the whole process and answers that the URL was too long, without
    // passing anything on, so the fake's count is still 0 at the end. The size of 300 * 1024 is
    // what the notice shows as 300 KB.
    platform::setUrlHandler([](const QUrl &) {
        return platform::UrlOpenResult{platform::UrlOpenResult::Outcome::tooLong, 300 * 1024, 0};
    });

    QTest::keyClick(panel(), Qt::Key_Return);
    auto *notice = root()->findChild<QQuickItem *>(QStringLiteral("noticeBar"));
    QTRY_VERIFY_WITH_TIMEOUT(notice && notice->isVisible(), testsupport::patienceMs);
    // The handler has to stay until the notice is up, because the attempt to send comes some time
    // after the key press.
    platform::setUrlHandler({});

    QVERIFY(panel()->isVisible());
    QCOMPARE(slugField()->property("text").toString(), QStringLiteral("budget-vote"));
    CaptureForm &form = CapturePanel::shared().form();
    // The status is read from the form itself, so a refused create is shown to have left the model
    // alone as well as the field.
    QCOMPARE(form.status(), Status::completed);
    auto *noticeText = root()->findChild<QQuickItem *>(QStringLiteral("noticeText"));
    QCOMPARE(noticeText->property("text").toString(),
             QStringLiteral("This note is too long to send to Bear (300 KB; the limit here is "
                            "128 KB)."));
    // The notice adds to the window's height instead of squeezing the form. The window follows a
    // moment later, so the height is waited for here and again after the notice is dismissed.
    QTRY_VERIFY_WITH_TIMEOUT(panel()->height() > heightBefore, testsupport::patienceMs);

    QVERIFY(clickCentre(notice));
    QVERIFY(!notice->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(panel()->height(), heightBefore, testsupport::patienceMs);
    QCOMPARE(m_bear->requests().size(), 0);
}

// On a desktop slow to take the request the panel stays with the user, who may type on; the
// opener's refusal, when it comes, keeps the panel open and says why.
void CapturePanelTest::aSlowDesktopsRefusalReachesThePanelWhenItComes() {
    showAndWait();
    typeText(panel(), QStringLiteral("budget-vote"));
    platform::setUrlHandler({});
    testsupport::StandInOpener opener(4);

    QTest::keyClick(panel(), Qt::Key_Return);
    // One lookup means the create has got as far as the opener, which then holds it until
    // `release`. Typing before this point would not show that the panel stays usable during the
    // wait.
    QTRY_COMPARE_WITH_TIMEOUT(opener.lookups(), 1, 10000);
    typeText(panel(), QStringLiteral("-2"));
    // "-2" lands after "budget-vote", so the field is neither locked nor cleared while the request
    // is pending.
    QCOMPARE(slugField()->property("text").toString(), QStringLiteral("budget-vote-2"));
    auto *notice = root()->findChild<QQuickItem *>(QStringLiteral("noticeBar"));
    QVERIFY(!notice || !notice->isVisible());
    QVERIFY(opener.openedUrls().isEmpty());

    opener.release();
    // The lookup is part of the polled expression, so a notice bar that is created only when the
    // refusal arrives is found too.
    QTRY_VERIFY_WITH_TIMEOUT(
        (notice = root()->findChild<QQuickItem *>(QStringLiteral("noticeBar"))) &&
            notice->isVisible(),
        20000);
    auto *noticeText = root()->findChild<QQuickItem *>(QStringLiteral("noticeText"));
    QCOMPARE(noticeText->property("text").toString(),
             QStringLiteral("Couldn't send this to Bear: xdg-open failed (exit status 4)."));
    QVERIFY(panel()->isVisible());
    // One entry means that a refusal does not lead to a second attempt.
    QCOMPARE(opener.openedUrls().size(), 1);
    QVERIFY(opener.openedUrls().first().startsWith("bear://x-callback-url/create?text="));
    // The panel lives on into the next test, so the notice is put away here instead of being left
    // on screen.
    QVERIFY(clickCentre(notice));
}

// An empty label leaves that control untouched. The newline closing each beatLine matters:
// "#beats/" alone would also match "#beats/ukraine", while "#beats/\n" matches only a line without
// a beat.
void CapturePanelTest::createStoryButtonCreates_data() {
    QTest::addColumn<QString>("statusLabel");
    QTest::addColumn<QString>("beatLabel");
    QTest::addColumn<QString>("statusLine");
    QTest::addColumn<QString>("beatLine");

    QTest::newRow("defaults: in progress, no beat")
        << QString() << QString() << "**Status:** #stories/in-progress"
        << "**Beat:** #beats/\n";
    QTest::newRow("not started, UK-Politics") << "Not Started"
                                              << "UK-Politics"
                                              << "**Status:** #stories/not-started"
                                              << "**Beat:** #beats/uk-politics\n";
    QTest::newRow("a beat chosen, then None again") << "In Progress"
                                                    << "None"
                                                    << "**Status:** #stories/in-progress"
                                                    << "**Beat:** #beats/\n";
}

void CapturePanelTest::createStoryButtonCreates() {
    QFETCH(QString, statusLabel);
    // Within this function the fetched string hides the free function beatLabel, so the column has
    // to hold the finished label, not a beat's slug.
    QFETCH(QString, beatLabel);
    QFETCH(QString, statusLine);
    QFETCH(QString, beatLine);

    showAndWait();
    typeText(panel(), QStringLiteral("harbour"));
    if (!statusLabel.isEmpty())
        QVERIFY(clickCentre(onlyItemWithText(statusLabel)));
    // "None" is the starting choice, so another beat is picked first. Only then does choosing
    // "None" show that a beat can be taken back.
    if (beatLabel == QStringLiteral("None"))
        chooseBeat(QStringLiteral("Defense"));
    if (!beatLabel.isEmpty())
        chooseBeat(beatLabel);
    // Clicking the button must end as Return does: one request and a hidden panel.
    QVERIFY(clickCentre(onlyItemWithText(QStringLiteral("Create Story"))));

    QTRY_COMPARE_WITH_TIMEOUT(m_bear->requests().size(), 1, testsupport::patienceMs);
    const QString text = storyText(*m_bear);
    QVERIFY2(text.startsWith(QStringLiteral("# harbour\n")), qPrintable(text));
    QVERIFY2(text.contains(statusLine), qPrintable(text));
    QVERIFY2(text.contains(beatLine), qPrintable(text));
    QVERIFY(!panel()->isVisible());
}

void CapturePanelTest::escapeAndCancelKeepTheForm_data() {
    QTest::addColumn<bool>("useEscape");
    QTest::newRow("Escape") << true;
    QTest::newRow("Cancel") << false;
}

// All three fields get values other than their defaults, so the second show can tell a kept form
// from a reset one. Only a create empties the form; closing the panel by either route leaves it
// alone.
void CapturePanelTest::escapeAndCancelKeepTheForm() {
    QFETCH(bool, useEscape);

    showAndWait();
    typeText(panel(), QStringLiteral("half-written"));
    QVERIFY(clickCentre(onlyItemWithText(QStringLiteral("Not Started"))));
    chooseBeat(QStringLiteral("Israel"));
    if (useEscape)
        QTest::keyClick(panel(), Qt::Key_Escape);
    else
        QVERIFY(clickCentre(onlyItemWithText(QStringLiteral("Cancel"))));

    // Both routes hide the panel at once, with nothing to wait for, since no template is read and
    // nothing is sent.
    QVERIFY(!panel()->isVisible());
    QCOMPARE(m_bear->requests().size(), 0);

    showAndWait();
    QCOMPARE(slugField()->property("text").toString(), QStringLiteral("half-written"));
    QCOMPARE(root()
                 ->findChild<QQuickItem *>(QStringLiteral("statusPicker"))
                 ->property("currentIndex")
                 .toInt(),
             0);
    QCOMPARE(root()
                 ->findChild<QQuickItem *>(QStringLiteral("beatPicker"))
                 ->property("displayText")
                 .toString(),
             QStringLiteral("Israel"));
}

void CapturePanelTest::showingAgainKeepsFieldsAndFocus() {
    showAndWait();
    typeText(panel(), QStringLiteral("ferry"));
    // The focus leaves the field (a click on a segment), and the hot key summons the panel again.
    QVERIFY(clickCentre(onlyItemWithText(QStringLiteral("Completed"))));
    // The panel is already visible here, so this call must bring the focus back to the slug field
    // without rebuilding or emptying the form.
    CapturePanel::shared().show();
    QVERIFY(panel()->isVisible());
    QCOMPARE(slugField()->property("text").toString(), QStringLiteral("ferry"));
    QVERIFY(slugField()->hasActiveFocus());
    // "ferry" has to become "ferry-strike". Had the show selected the old text, typing would have
    // replaced it and left "-strike".
    typeText(panel(), QStringLiteral("-strike"));
    QCOMPARE(CapturePanel::shared().form().slug(), QStringLiteral("ferry-strike"));
}

// The template is read off the GUI thread; until the story has been sent the panel stays as it
// is, and a second Return does not send a second story.
void CapturePanelTest::aSecondCreateWhileTheTemplateIsReadSendsNothingMore() {
    LedeboardModel &model = LedeboardModel::shared();
    // Starts with no permits, so a read blocks until the test releases some. The reader shares
    // ownership, which keeps the semaphore alive for a read that is still running when this
    // function returns.
    const auto permits = std::make_shared<QSemaphore>();
    model.setTemplateReader([permits]() -> std::optional<QString> {
        permits->acquire();
        return QStringLiteral("# Story Slug\n#stories/in-progress\nfrom the user's template");
    });
    // Runs on every way out, including a failed check. The many permits wake any read still
    // blocked, and the real reader goes back into the shared model for the tests that follow.
    const auto releaseReads = qScopeGuard([&] {
        permits->release(100);
        model.setTemplateReader(BearDatabase::fetchTemplateText);
    });
    showAndWait();
    typeText(panel(), QStringLiteral("harbour"));
    QTest::keyClick(panel(), Qt::Key_Return);
    // The first Return's read is still blocked, so this one arrives while a create is under way.
    QTest::keyClick(panel(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(m_bear->requests().size(), 0);
    QVERIFY(panel()->isVisible());

    // Two permits let two reads finish: the one the first Return began, and one more, such as the
    // read requested below.
    permits->release(2);
    QTRY_VERIFY_WITH_TIMEOUT(!panel()->isVisible(), testsupport::patienceMs);
    // Whatever was asked before this has been read once this is.
    bool drained = false;
    // The count is compared only after this later request is answered. Checking as soon as the
    // panel hides could miss a second story still on its way.
    model.requestTemplate(this, [&](const std::optional<QString> &) { drained = true; });
    QTRY_VERIFY_WITH_TIMEOUT(drained, testsupport::patienceMs);
    QCOMPARE(m_bear->requests().size(), 1);
    // Only the heading's "Story Slug" has been replaced. The status tag already matches the form's
    // "In Progress", the user's own line is kept, and no beat line is added to a template without
    // one.
    QCOMPARE(storyText(*m_bear),
             QStringLiteral("# harbour\n#stories/in-progress\nfrom the user's template"));
}

// Three spaces go through the same route as any slug. The story keeps the template's heading "#
// Story Slug" and the panel closes as after any other create.
void CapturePanelTest::blankSlugIsSentUnchanged() {
    showAndWait();
    typeText(panel(), QStringLiteral("   "));
    QTest::keyClick(panel(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(m_bear->requests().size(), 1, testsupport::patienceMs);
    // What a blank slug becomes is the template's business: the form does not refuse it.
    QVERIFY(storyText(*m_bear).startsWith(QStringLiteral("# Story Slug\n")));
    QVERIFY(!panel()->isVisible());
}

// A story started from the dashboard's search: the panel shows the draft's slug and status, and
// its beat when the panel offers that beat; otherwise the beat chosen before stays. Return then
// creates exactly that.
void CapturePanelTest::aDraftFillsSlugStatusAndOfferedBeat_data() {
    QTest::addColumn<QString>("draftBeat"); // empty: none
    QTest::addColumn<QString>("shownBeat");
    // Picker index 0 is "None", so the index 3 set in the test stands for defaultBeats().at(2).
    // That is the beat to expect whenever the draft names none, or names one the picker lacks,
    // such as "gardening".
    QTest::newRow("offered beat") << "uk-politics" << beatLabel(QStringLiteral("uk-politics"));
    QTest::newRow("no beat filter") << "" << beatLabel(defaultBeats().at(2));
    QTest::newRow("beat found only in notes") << "gardening" << beatLabel(defaultBeats().at(2));
}

void CapturePanelTest::aDraftFillsSlugStatusAndOfferedBeat() {
    QFETCH(QString, draftBeat);
    QFETCH(QString, shownBeat);
    CaptureForm &form = CapturePanel::shared().form();
    // Leftovers from an earlier visit: the draft must replace this slug, while the beat at index 3
    // gives way only to a beat the picker offers.
    form.setSlug(QStringLiteral("abandoned"));
    form.setBeatIndex(3);

    // showAndWait is no use here because it shows the panel without a draft. An empty column
    // becomes nullopt, meaning no beat, not a beat with an empty name.
    CapturePanel::shared().show(
        NewStoryDraft{QStringLiteral("Harbour strike"), Status::notStarted,
                      draftBeat.isEmpty() ? std::nullopt : std::optional(draftBeat)});
    QVERIFY(QTest::qWaitForWindowActive(panel(), testsupport::patienceMs));
    QCOMPARE(slugField()->property("text").toString(), QStringLiteral("Harbour strike"));
    QTRY_VERIFY_WITH_TIMEOUT(slugField()->hasActiveFocus(), testsupport::patienceMs);
    auto *picker = root()->findChild<QQuickItem *>(QStringLiteral("beatPicker"));
    QCOMPARE(picker->property("displayText").toString(), shownBeat);
    QCOMPARE(form.status(), Status::notStarted);

    QTest::keyClick(panel(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(m_bear->requests().size(), 1, testsupport::patienceMs);
    const QString text = storyText(*m_bear);
    QVERIFY2(text.startsWith(QStringLiteral("# Harbour strike")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("#stories/not-started")));
    // For "gardening" the story must carry the beat that was on show, so what is sent agrees with
    // what the user saw.
    QVERIFY(text.contains(QStringLiteral("#beats/") + (draftBeat == QStringLiteral("uk-politics")
                                                           ? draftBeat
                                                           : defaultBeats().at(2))));
}

// The list pops over the form inside the panel, which keeps its size while the list is open:
// several rows in view, all inside the panel; a click on a row chooses it and closes the list.
void CapturePanelTest::theBeatListPopsOverThePanelAndClosesOnAChoice() {
    showAndWait();
    // The window takes the form's height once the form is laid out.
    const auto formHeight = [this] { return int(root()->property("formHeight").toReal()); };
    // The lambda is called again on each poll, so both sides may still change until the layout
    // settles. Measuring closedSize any earlier could record a height that changes without the
    // list having any part in it.
    QTRY_COMPARE_WITH_TIMEOUT(panel()->height(), formHeight(), testsupport::patienceMs);
    const QSize closedSize = panel()->size();
    auto *picker = root()->findChild<QQuickItem *>(QStringLiteral("beatPicker"));
    QVERIFY(clickCentre(picker));
    QObject *popup = picker->property("popup").value<QObject *>();
    QTRY_VERIFY_WITH_TIMEOUT(popup->property("opened").toBool(), testsupport::patienceMs);

    // A popup's items sit in the window's overlay and not under the picker, so the search begins
    // at the window's content item.
    QQuickItem *list =
        testsupport::findItem(panel()->contentItem(), QStringLiteral("beatListView"));
    QVERIFY(list);
    // 6 * 24 = 144 pixels at least. The height is waited for because the list may still be laying
    // itself out.
    QTRY_VERIFY2_WITH_TIMEOUT(list->height() >= 6 * 24, qPrintable(QString::number(list->height())),
                              testsupport::patienceMs);
    // Scene coordinates begin at the window's top left corner, so the list fits when its top is at
    // least 0 and its bottom no lower than the panel's height.
    const QRectF inPanel = sceneRect(list);
    QVERIFY2(inPanel.top() >= 0 && inPanel.bottom() <= closedSize.height(),
             qPrintable(QStringLiteral("%1 to %2 in a panel %3 high")
                            .arg(inPanel.top())
                            .arg(inPanel.bottom())
                            .arg(closedSize.height())));
    QCOMPARE(panel()->size(), closedSize);
    QCOMPARE(int(root()->height()), closedSize.height());

    // Index 5 is the sixth label, "None" included. The row is looked up repeatedly because a list
    // view creates its rows as they are needed.
    const QString label = CaptureForm::beatLabels().at(5);
    QQuickItem *row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (row = testsupport::findItem(list, QStringLiteral("beatChoice_") + label)),
        testsupport::patienceMs);
    // The row must lie inside the list without scrolling, or the click would miss it. The half
    // pixel allows for fractional positions.
    QVERIFY(row->mapToScene({0, row->height()}).y() <= inPanel.bottom() + 0.5);
    QVERIFY(clickCentre(row));
    QTRY_VERIFY_WITH_TIMEOUT(!popup->property("visible").toBool(), testsupport::patienceMs);
    QCOMPARE(picker->property("displayText").toString(), label);
    QCOMPARE(panel()->size(), closedSize);
    QVERIFY(panel()->isVisible());
    QCOMPARE(m_bear->requests().size(), 0);
}

// Tab goes from the slug through the status segments, the beat picker and the two buttons, each
// with the focus ring, and comes round to the slug; Shift+Tab goes back.
void CapturePanelTest::tabGoesThroughTheFormInReadingOrder() {
    showAndWait();
    // The slug field has the focus after a show, so the first Tab lands on the first segment and
    // the seventh is back at the slug.
    const QStringList expected{
        "segment:Not Started", "segment:In Progress", "segment:Completed", "beatPicker",
        "cancelButton",        "createButton",        "slugField"};
    QStringList seen;
    for (qsizetype stop = 0; stop < expected.size(); ++stop) {
        QTest::keyClick(panel(), Qt::Key_Tab);
        seen << testsupport::focusedName(panel());
        const QList<QQuickItem *> rings = testsupport::shownFocusRings(panel());
        QCOMPARE(rings.size(), 1);
        // The ring may belong to the focused item itself or to a control around it, so either
        // parent is accepted.
        QVERIFY2(rings.first()->parentItem()->isAncestorOf(panel()->activeFocusItem()) ||
                     rings.first()->parentItem() == panel()->activeFocusItem(),
                 qPrintable(seen.last()));
    }
    QCOMPARE(seen, expected);
    // Starts from the slug field, where the loop above ended: one step back reaches the last
    // button, two reach Cancel.
    QCOMPARE(testsupport::focusChain(panel(), 2, true),
             (QStringList{"createButton", "cancelButton"}));
}

// Space and Return press the focused button or choose the focused segment, and only that:
// Return on Cancel does not create the story.
void CapturePanelTest::keysPressTheFocusedControl_data() {
    // statusIndex is compared only in rows where no story is created, because a create puts the
    // status back to 1 whatever was chosen.
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("created");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("statusIndex");
    QTest::newRow("Return on Cancel")
        << "cancelButton" << int(Qt::Key_Return) << false << false << 1;
    QTest::newRow("Space on Cancel") << "cancelButton" << int(Qt::Key_Space) << false << false << 1;
    QTest::newRow("Space on Create Story")
        << "createButton" << int(Qt::Key_Space) << true << false << 1;
    QTest::newRow("Return on a segment")
        << "segment:Completed" << int(Qt::Key_Return) << false << true << 2;
    QTest::newRow("Space on a segment")
        << "segment:Not Started" << int(Qt::Key_Space) << false << true << 0;
}

void CapturePanelTest::keysPressTheFocusedControl() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(bool, created);
    QFETCH(bool, shown);
    QFETCH(int, statusIndex);
    showAndWait();
    typeText(panel(), QStringLiteral("by-keyboard"));
    // Reaches the control by Tab alone, so the key below goes to a control focused the way a
    // keyboard user would focus it.
    QVERIFY(testsupport::tabTo(panel(), control));
    QTest::keyClick(panel(), Qt::Key(key));
    QTRY_COMPARE_WITH_TIMEOUT(m_bear->requests().size(), created ? 1 : 0, testsupport::patienceMs);
    QTRY_COMPARE_WITH_TIMEOUT(panel()->isVisible(), shown, testsupport::patienceMs);
    if (!created)
        QCOMPARE(CapturePanel::shared().form().statusIndex(), statusIndex);
}

// The test class is defined in this source file, so the moc output for its Q_OBJECT has to be
// included here, after the class.
QTEST_MAIN(CapturePanelTest)
#include "tst_capture_panel.moc"
