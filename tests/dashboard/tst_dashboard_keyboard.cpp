// The dashboard without a mouse: Tab through the controls in reading order with a focus ring
// on each, keys that press buttons and segments, and the story list's highlighted card that the
// arrows move, Return opens and the Menu key (or Shift+F10) gives the "Change status" menu.

#include "DashboardHost.h"

#include "dashboard/DashboardController.h"
#include "settings/AppSettings.h"
#include "settings/AppTheme.h"
#include "store/LedeboardModel.h"
#include "support/BearLibrary.h"
#include "support/FakeBear.h"
#include "support/KeyboardFocus.h"
#include "support/Patience.h"
#include "ui/Contrast.h"
#include "ui/SystemColors.h"

#include "story/EnumCases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

using testsupport::BearLibrary;
using testsupport::FakeBear;
using testsupport::focusChain;
using testsupport::focusedName;
using testsupport::note;
using testsupport::sceneRect;
using testsupport::shownFocusRings;
using testsupport::typeText;

namespace {

void fillLibrary(BearLibrary &library) {
    library.insertNote(
        note("P1", "Budget vote", "# Budget vote\n#stories/in-progress #beats/uk-politics", 600));
    library.insertNote(
        note("P2", "Royal tour", "# Royal tour\n#stories/in-progress #beats/uk-royals", 500));
    library.insertNote(note("N1", "Defence review", "# Defence review\n#stories/not-started", 400));
    library.insertNote(note("C1", "Election night", "# Election night\n#stories/completed", 300));
}

// The dashboard's controls in reading order while it shows the status tabs.
const QStringList statusTabsOrder{"newStoryButton",     "searchButton",       "beatMenu",
                                  "segment:notStarted", "segment:inProgress", "segment:completed",
                                  "storyList"};

QStringList reversed(QStringList names) {
    std::reverse(names.begin(), names.end());
    return names;
}

} // namespace

class DashboardKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QTRY_VERIFY_WITH_TIMEOUT(!LedeboardModel::shared().isRefreshScheduled() &&
                                     !LedeboardModel::shared().isReading(),
                                 testsupport::patienceMs);
        QDir().mkpath(QFileInfo(BearLibrary::defaultPath()).path());
        library = std::make_unique<BearLibrary>();
        fillLibrary(*library);
        library->close();
        LedeboardModel::shared().setQuery(QString());
        LedeboardModel::shared().setBeatFilter(std::nullopt);
        AppSettings::shared().setTheme(AppTheme::aurora);
        host = std::make_unique<DashboardHost>();
        QVERIFY(host->root());
        QVERIFY(host->show());
        QTRY_VERIFY_WITH_TIMEOUT(!LedeboardModel::shared().isReading(), testsupport::patienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(host->findAll("cardTitle").size(), 2, testsupport::patienceMs);
    }
    void cleanup() {
        host.reset();
        library.reset();
    }

    // Tab goes through the controls in reading order and comes round again; Shift+Tab goes
    // back the same way.
    void tabFollowsTheReadingOrder() {
        QCOMPARE(focusChain(window(), statusTabsOrder.size() + 1),
                 statusTabsOrder + QStringList{"newStoryButton"});
        QCOMPARE(focusChain(window(), statusTabsOrder.size(), true),
                 reversed(statusTabsOrder.mid(1)) + QStringList{"newStoryButton"});
    }

    // While searching the field, its clear button, the results and "New story …" take the
    // picker's place.
    void whileSearchingTabGoesThroughTheSearch() {
        QTest::keyClick(window(), Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(window()), QString("searchField"),
                                  testsupport::patienceMs);
        typeText(window(), QStringLiteral("budget"));
        QTRY_COMPARE_WITH_TIMEOUT(host->findAll("cardTitle").size(), 1, testsupport::patienceMs);
        // The search row slides in; until it has, neither the field nor its clear button is
        // shown, and Tab passes them by as it should.
        QQuickItem *clearButton = host->findAll("clearButton").value(0);
        QVERIFY(clearButton);
        QTRY_VERIFY_WITH_TIMEOUT(clearButton->isVisible(), testsupport::patienceMs);
        QCOMPARE(focusChain(window(), 7),
                 (QStringList{"clearButton", "storyList", "newStoryRow", "newStoryButton",
                              "searchButton", "beatMenu", "searchField"}));
    }

    // In place of the list, the buttons of an access state follow the toolbar; after a failed
    // read, "Try again" comes between the picker and the list. Return presses them.
    void buttonsOfTheStatesAreTabStops_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("no database")
            << "missing"
            << QStringList{"newStoryButton",       "searchButton",    "beatMenu",
                           "chooseDatabaseButton", "welcomeTryAgain", "newStoryButton"};
        QTest::newRow("unreadable database")
            << "denied" << QStringList{"newStoryButton",     "searchButton",  "beatMenu",
                                       "accessActionButton", "refreshButton", "newStoryButton"};
        QTest::newRow("failed read")
            << "garbage"
            << statusTabsOrder.mid(0, 6) + QStringList{"readFailureTryAgain", "storyList"};
    }
    void buttonsOfTheStatesAreTabStops() {
        QFETCH(QString, damage);
        QFETCH(QStringList, order);
        const QString path = BearLibrary::defaultPath();
        QVERIFY(QFile::remove(path));
        // The test may run as root, whom no file refuses: the access check stands in for one.
        if (damage == "denied")
            LedeboardModel::shared().setAccessCheck(
                [] { return BearDatabase::Access::accessDenied; });
        const auto realAccess =
            qScopeGuard([] { LedeboardModel::shared().setAccessCheck(BearDatabase::checkAccess); });
        if (damage == "garbage") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(QByteArray(8192, 'z')) == 8192);
        }
        QTest::keyClick(window(), Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!LedeboardModel::shared().isReading() &&
                                     host->find(order.at(order.size() - 2))->isVisible(),
                                 testsupport::patienceMs);
        QCOMPARE(focusChain(window(), order.size()), order);
        LedeboardModel::shared().setAccessCheck(BearDatabase::checkAccess);

        // The last button reads again: with Bear's data back, the list returns.
        library = std::make_unique<BearLibrary>();
        fillLibrary(*library);
        library->close();
        QVERIFY(tabTo(damage == "garbage" ? "readFailureTryAgain" : order.at(order.size() - 2)));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(host->findAll("cardTitle").size(), 2, testsupport::patienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(host->find("storyList")->isVisible() &&
                                     !host->find("readFailureLine")->isVisible(),
                                 testsupport::patienceMs);
    }

    // Every stop shows one focus ring, around the control (for the list, around its highlighted
    // card), in a colour that stands out from the dashboard's background in every theme.
    void eachStopShowsTheFocusRingInEveryTheme_data() {
        QTest::addColumn<AppTheme>("theme");
        for (const AppTheme theme : allCases<AppTheme>())
            QTest::newRow(qPrintable(label(theme))) << theme;
    }
    void eachStopShowsTheFocusRingInEveryTheme() {
        QFETCH(AppTheme, theme);
        AppSettings::shared().setTheme(theme);
        QVERIFY(shownFocusRings(window()).isEmpty());
        const QColor background = contrast::composite(
            SystemColors::withOpacity(accent(theme), 0.06), SystemColors::surface());
        for (const QString &expected : statusTabsOrder) {
            QTest::keyClick(window(), Qt::Key_Tab);
            QCOMPARE(focusedName(window()), expected);
            const QList<QQuickItem *> rings = shownFocusRings(window());
            QCOMPARE(rings.size(), 1);
            QQuickItem *marked = expected == "storyList" ? currentCard() : host->find(expected);
            QVERIFY(marked);
            QVERIFY2(sceneRect(rings.first()).contains(sceneRect(marked)), qPrintable(expected));
            const QColor ring = rings.first()
                                    ->property("border")
                                    .value<QObject *>()
                                    ->property("color")
                                    .value<QColor>();
            QCOMPARE(ring, SystemColors::focusRing());
            QVERIFY(contrast::ratio(ring, background) >= contrast::readable);
            QVERIFY(contrast::ratio(ring, SystemColors::surface()) >= contrast::readable);
        }
    }

    // Space, Return and Enter press a focused button or choose a focused segment.
    void keysPressTheFocusedControl_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::newRow("Space on Search") << "searchButton" << int(Qt::Key_Space);
        QTest::newRow("Return on Search") << "searchButton" << int(Qt::Key_Return);
        QTest::newRow("Space on a segment") << "segment:notStarted" << int(Qt::Key_Space);
        QTest::newRow("Return on a segment") << "segment:completed" << int(Qt::Key_Return);
        QTest::newRow("Enter on a segment") << "segment:notStarted" << int(Qt::Key_Enter);
    }
    void keysPressTheFocusedControl() {
        QFETCH(QString, control);
        QFETCH(int, key);
        QVERIFY(tabTo(control));
        QTest::keyClick(window(), Qt::Key(key));
        if (control == "searchButton") {
            QVERIFY(host->controller().searchVisible());
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(window()), QString("searchField"),
                                      testsupport::patienceMs);
        } else {
            QCOMPARE(host->controller().selectedStatus(), control.mid(QString("segment:").size()));
        }
    }

    // The beat menu opened with Space takes the arrows; Return chooses, Escape only closes, and
    // either way the keyboard is back on the menu's button.
    void theBeatMenuWorksFromTheKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    }
    void theBeatMenuWorksFromTheKeyboard() {
        QFETCH(int, key);
        QFETCH(bool, chosen);
        QVERIFY(tabTo("beatMenu"));
        QObject *menu = host->find("beatMenu")->findChild<QObject *>("beatMenuPopup");
        QTest::keyClick(window(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), testsupport::patienceMs);
        // "All Beats", then past the divider the first beat.
        QTest::keyClick(window(), Qt::Key_Down);
        QTest::keyClick(window(), Qt::Key_Down);
        QTest::keyClick(window(), Qt::Key(key));
        QTRY_VERIFY_WITH_TIMEOUT(!menu->property("visible").toBool(), testsupport::patienceMs);
        const QString firstBeat = host->controller()
                                      .property("beatMenuItems")
                                      .toList()
                                      .at(1)
                                      .toMap()
                                      .value("beat")
                                      .toString();
        QVERIFY(!firstBeat.isEmpty());
        QCOMPARE(LedeboardModel::shared().beatFilter(),
                 chosen ? std::optional<QString>(firstBeat) : std::nullopt);
        QCOMPARE(focusedName(window()), QString("beatMenu"));
        QCOMPARE(shownFocusRings(window()).size(), 1);
    }

    // Down and Up move the highlighted card; the list scrolls to keep it in view.
    void arrowsMoveTheHighlightedCard() {
        library = std::make_unique<BearLibrary>();
        for (int i = 0; i < 30; ++i)
            library->insertNote(note(QString("P%1").arg(i), QString("Progress %1").arg(i),
                                     "#stories/in-progress", 1000 - i));
        library->close();
        LedeboardModel::shared().refresh();
        QTRY_COMPARE_WITH_TIMEOUT(host->controller().displayedNotes()->count(), 30,
                                  testsupport::patienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(host->findText("Progress 0"),
                                 testsupport::patienceMs); // the list has taken the new stories in
        QVERIFY(tabTo("storyList"));
        const int first = host->find("storyList")->property("currentIndex").toInt();
        QCOMPARE(currentTitle(), QString("Progress %1").arg(first));
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(window(), Qt::Key_Down);
        QCOMPARE(currentTitle(), QString("Progress %1").arg(first + 5));
        // Another status, and back: the keys start again at the newest story.
        QTest::keyClick(window(), Qt::Key_1, Qt::ControlModifier);
        QTest::keyClick(window(), Qt::Key_2, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(currentTitle(), QString("Progress 0"), testsupport::patienceMs);
        for (int i = 0; i < 24; ++i)
            QTest::keyClick(window(), Qt::Key_Down);
        QCOMPARE(currentTitle(), QString("Progress 24"));
        QTRY_VERIFY_WITH_TIMEOUT(currentCardInView(),
                                 testsupport::patienceMs); // scrolled on the next frame
        QTest::keyClick(window(), Qt::Key_Up);
        QCOMPARE(currentTitle(), QString("Progress 23"));
        QTRY_VERIFY_WITH_TIMEOUT(currentCardInView(), testsupport::patienceMs);
        for (int i = 0; i < 23; ++i)
            QTest::keyClick(window(), Qt::Key_Up);
        QCOMPARE(currentTitle(), QString("Progress 0"));
        QTRY_VERIFY_WITH_TIMEOUT(currentCardInView(), testsupport::patienceMs);
        QCOMPARE(shownFocusRings(window()).size(), 1);
    }

    void returnOpensTheHighlightedCard_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void returnOpensTheHighlightedCard() {
        QFETCH(int, key);
        FakeBear bear;
        QVERIFY(tabTo("storyList"));
        QTest::keyClick(window(), Qt::Key_Down);
        QTest::keyClick(window(), Qt::Key(key));
        QCOMPARE(bear.requests().size(), 1);
        QCOMPARE(bear.requests().first().action, "/open-note");
        QCOMPARE(bear.requests().first().item("id"), std::optional<QString>("P2"));
    }

    // The Menu key or Shift+F10 opens the highlighted card's menu with its first status
    // highlighted; the arrows and Return choose, and the list has the keyboard again.
    void menuKeyOpensTheChangeStatusMenu_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void menuKeyOpensTheChangeStatusMenu() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        FakeBear bear;
        QVERIFY(tabTo("storyList"));
        QPointer<QObject> menu =
            openMenuOfCurrentCard(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(menu);
        QCOMPARE(menu->property("currentIndex").toInt(), 0);
        QTest::keyClick(window(), Qt::Key_Down);
        QTest::keyClick(window(), Qt::Key_Down);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!menu || !menu->property("visible").toBool(),
                                 testsupport::patienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(bear.requests().size(), 1, testsupport::patienceMs);
        QCOMPARE(bear.requests().first().action, "/add-text");
        QCOMPARE(bear.requests().first().item("id"), std::optional<QString>("P1"));
        QCOMPARE(LedeboardModel::shared().noteWithId("P1")->status, Status::completed);
        // The moved card is gone; the next one is highlighted and the keys go on working.
        QTRY_COMPARE_WITH_TIMEOUT(host->findAll("cardTitle").size(), 1, testsupport::patienceMs);
        QCOMPARE(focusedName(window()), QString("storyList"));
        QTRY_COMPARE_WITH_TIMEOUT(currentTitle(), QString("Royal tour"), testsupport::patienceMs);
        QCOMPARE(shownFocusRings(window()).size(), 1);
    }

    void escapeClosesTheMenuAndMovesNothing() {
        FakeBear bear;
        QVERIFY(tabTo("storyList"));
        QTest::keyClick(window(), Qt::Key_Down);
        QPointer<QObject> menu = openMenuOfCurrentCard(Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(menu);
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!menu->property("visible").toBool(), testsupport::patienceMs);
        QVERIFY(bear.requests().isEmpty());
        QCOMPARE(focusedName(window()), QString("storyList"));
        QCOMPARE(currentTitle(), QString("Royal tour"));
        // The keys act on the list again, not on a menu left behind.
        QTest::keyClick(window(), Qt::Key_Up);
        QCOMPARE(currentTitle(), QString("Budget vote"));
    }

private:
    QQuickWindow *window() const { return &host->window(); }

    bool tabTo(const QString &name) { return testsupport::tabTo(window(), name); }

    QQuickItem *currentCard() const {
        QQuickItem *list = host->find("storyList");
        return list ? list->property("currentItem").value<QQuickItem *>() : nullptr;
    }

    QString currentTitle() const {
        QQuickItem *card = currentCard();
        return card ? card->property("noteTitle").toString() : QString();
    }

    bool currentCardInView() const {
        QQuickItem *card = currentCard();
        return card && sceneRect(host->find("storyList")).contains(sceneRect(card));
    }

    // Opens the highlighted card's menu with `key`; the menu once it is open, else null.
    QObject *openMenuOfCurrentCard(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QQuickItem *card = currentCard();
        if (!card)
            return nullptr;
        QTest::keyClick(window(), key, modifiers);
        // The card makes its menu when it first opens it.
        QObject *menu = nullptr;
        if (!QTest::qWaitFor(
                [card, &menu] {
                    menu = card->findChild<QObject *>("statusMenu");
                    return menu && menu->property("opened").toBool();
                },
                testsupport::patienceMs))
            return nullptr;
        return menu;
    }

    std::unique_ptr<BearLibrary> library;
    std::unique_ptr<DashboardHost> host;
};

QTEST_MAIN(DashboardKeyboardTest)
#include "tst_dashboard_keyboard.moc"
