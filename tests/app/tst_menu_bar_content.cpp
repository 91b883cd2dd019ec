// The tray popover's content as a person uses it: the dashboard over the bottom bar, whose
// buttons open the window and quit, and the dashboard's settings button.

#include "app/PopoverRequests.h"
#include "dashboard/DashboardController.h"
#include "settings/AppSettings.h"
#include "support/Patience.h"
#include "ui/Contrast.h"

#include "support/Clicks.h"
#include "support/KeyboardFocus.h"
#include "support/QuickItems.h"

#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using testsupport::findItem;
using testsupport::focusChain;
using testsupport::sceneRect;
using testsupport::shownFocusRings;

// Each test loads the content into a view and an engine of its own, so focus and signal counts
// start afresh. Controls are found by object name and worked with real clicks and keys, and the
// outcome is read from signals: openWindowRequested on PopoverRequests, settingsRequested on
// DashboardController, and quit on the engine.
class MenuBarContentTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fixedSizeWhateverTheTextSize_data();
    void fixedSizeWhateverTheTextSize();
    void buttonsRaiseTheirRequests_data();
    void buttonsRaiseTheirRequests();
    void quitButtonIsNamedByItsTooltip();
    void aVisibleEdgeOverEverything();
    void theBottomBarEndsTheTabOrder();
    void keysPressTheBarsButtons_data();
    void keysPressTheBarsButtons();

private:
    QQuickItem *item(const QString &objectName) const {
        return findItem(m_view->contentItem(), objectName);
    }
    void click(QQuickItem *target);

    std::unique_ptr<QQuickView> m_view;
};

void MenuBarContentTest::init() {
    m_view = std::make_unique<QQuickView>();
    // Must come before setSource, which resolves the QML's imports as it loads.
    m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
    m_view->setSource(QUrl(QStringLiteral("qrc:/Ledeboard/app/MenuBarContent.qml")));
    // The source is in the program's resources, so loading is finished when setSource returns and
    // anything but Ready is an error in the QML.
    QVERIFY(m_view->status() == QQuickView::Ready);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get(), testsupport::patienceMs));
}

void MenuBarContentTest::cleanup() {
    // The engine belongs to the view and goes with it, so pointers to items or spied objects must
    // not be kept from one test to the next.
    m_view.reset();
}

// Checks first that the target exists, is visible and has its centre inside the content, so a
// control pushed out by the layout fails with a clear message instead of as a missing signal.
void MenuBarContentTest::click(QQuickItem *target) {
    QVERIFY(target);
    QVERIFY(target->isVisible());
    QVERIFY2(m_view->contentItem()->contains(testsupport::sceneCentre(target)),
             "the control is outside the content");
    QVERIFY(testsupport::clickCentre(target));
}

void MenuBarContentTest::fixedSizeWhateverTheTextSize_data() {
    QTest::addColumn<QString>("textSize");
    QTest::newRow("small") << "small";
    QTest::newRow("extra large") << "extraLarge";
}

void MenuBarContentTest::fixedSizeWhateverTheTextSize() {
    QFETCH(QString, textSize);
    // Set after the view has loaded, so the content has to keep its size while the text changes in
    // place.
    AppSettings::shared().setTextSizeName(textSize);
    QCOMPARE(m_view->rootObject()->width(), 420.0);
    QCOMPARE(m_view->rootObject()->height(), 640.0);
    // The bottom bar stays inside the content, under the dashboard.
    QQuickItem *quit = item(QStringLiteral("quit"));
    QVERIFY(quit);
    // The button's bottom edge in scene coordinates must lie above 600 and at most at 640, which
    // keeps it in the lowest 40 pixels of the popover: neither cut off nor pushed up by larger
    // text.
    const QPointF bottom = quit->mapToScene(QPointF(0, quit->height()));
    QVERIFY(bottom.y() <= 640.0);
    QVERIFY(bottom.y() > 600.0);
    QCOMPARE(item(QStringLiteral("openInWindow"))->property("text").toString(),
             QStringLiteral("Open in Window"));
}

// Each row expects exactly one signal. The zeros count as much as the one: a button must not set
// off its neighbour's request.
void MenuBarContentTest::buttonsRaiseTheirRequests_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("openWindow");
    QTest::addColumn<bool>("settings");
    QTest::addColumn<bool>("quit");
    QTest::newRow("Open in Window") << "openInWindow" << true << false << false;
    QTest::newRow("dashboard settings") << "settingsButton" << false << true << false;
    QTest::newRow("power") << "quit" << false << false << true;
}

void MenuBarContentTest::buttonsRaiseTheirRequests() {
    QFETCH(QString, button);
    QFETCH(bool, openWindow);
    QFETCH(bool, settings);
    QFETCH(bool, quit);

    QObject *content = m_view->rootObject();
    // The spies have to be in place before the click, and the counts are read right after it, so
    // the requests must be raised directly from the click.
    QSignalSpy openWindowSpy(content->findChild<PopoverRequests *>(),
                             &PopoverRequests::openWindowRequested);
    QSignalSpy settingsSpy(content->findChild<DashboardController *>(),
                           &DashboardController::settingsRequested);
    // QML's Qt.quit() makes the engine emit this signal, so the request can be counted while the
    // test program keeps running.
    QSignalSpy quitSpy(m_view->engine(), &QQmlEngine::quit);
    click(item(button));
    QCOMPARE(openWindowSpy.size(), openWindow ? 1 : 0);
    QCOMPARE(settingsSpy.size(), settings ? 1 : 0);
    QCOMPARE(quitSpy.size(), quit ? 1 : 0);
}

void MenuBarContentTest::quitButtonIsNamedByItsTooltip() {
    QQuickItem *quit = item(QStringLiteral("quit"));
    QVERIFY(quit);
    // ToolTip is an attached property, and its name can be resolved only in a context whose QML
    // imports the type; hence the button's own context.
    QCOMPARE(QQmlProperty(quit, QStringLiteral("ToolTip.text"), qmlContext(quit)).read(),
             QVariant(QStringLiteral("Quit Ledeboard")));
    // The tooltip shows while the pointer rests on the button.
    QVERIFY(quit->property("hoverEnabled").toBool());
    QCOMPARE(QQmlProperty(quit, QStringLiteral("ToolTip.visible"), qmlContext(quit)).read(),
             QVariant(false));
}

// One pixel around the whole popover, drawn last, dark enough to part it from a white window.
void MenuBarContentTest::aVisibleEdgeOverEverything() {
    QQuickItem *edge = item(QStringLiteral("popoverEdge"));
    QVERIFY(edge);
    QVERIFY(edge->isVisible());
    // Among siblings with equal z, the last child is painted on top.
    QCOMPARE(m_view->rootObject()->childItems().last(), edge);
    QCOMPARE(edge->size(), QSizeF(420, 640));
    QCOMPARE(edge->position(), QPointF(0, 0));
    QCOMPARE(QQmlProperty(edge, QStringLiteral("border.width")).read().toInt(), 1);
    // The fill must be fully transparent, because this rectangle covers the whole popover and any
    // other fill would tint or hide the content. Only its border is opaque.
    QCOMPARE(edge->property("color").value<QColor>().alpha(), 0);
    const QColor line = QQmlProperty(edge, QStringLiteral("border.color")).read().value<QColor>();
    QCOMPARE(line.alpha(), 255);
    QVERIFY(contrast::ratio(line, Qt::white) >= 2.0);
}

// After the dashboard's controls come "Open in Window" and the quit button, each with the focus
// ring; Tab from the last comes round to the dashboard's first.
void MenuBarContentTest::theBottomBarEndsTheTabOrder() {
    // Going backwards from the starting focus reaches the end of the order first, so "quit" is
    // last and "openInWindow" just before it.
    QCOMPARE(focusChain(m_view.get(), 2, true), (QStringList{"quit", "openInWindow"}));
    const QList<QQuickItem *> rings = shownFocusRings(m_view.get());
    QCOMPARE(rings.size(), 1);
    QVERIFY(sceneRect(rings.first()).contains(sceneRect(item(QStringLiteral("openInWindow")))));
    // Carries on from "openInWindow", where the first walk left the focus: one Tab to "quit", the
    // next round to the dashboard's "newStoryButton".
    QCOMPARE(focusChain(m_view.get(), 2), (QStringList{"quit", "newStoryButton"}));
}

void MenuBarContentTest::keysPressTheBarsButtons_data() {
    // Steps back from the starting focus: 1 stops at the quit button and 2 at "Open in Window",
    // the order checked in theBottomBarEndsTheTabOrder. A control added to the end of the bar
    // would shift both numbers.
    QTest::addColumn<int>("backtabs");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("openWindow");
    QTest::newRow("Return on Open in Window") << 2 << int(Qt::Key_Return) << true;
    QTest::newRow("Space on Open in Window") << 2 << int(Qt::Key_Space) << true;
    QTest::newRow("Return on quit") << 1 << int(Qt::Key_Return) << false;
    // Qt reports the keypad's Enter as a key separate from Return, so it needs a row of its own.
    QTest::newRow("Enter on quit") << 1 << int(Qt::Key_Enter) << false;
}

void MenuBarContentTest::keysPressTheBarsButtons() {
    QFETCH(int, backtabs);
    QFETCH(int, key);
    QFETCH(bool, openWindow);
    QSignalSpy openWindowSpy(m_view->rootObject()->findChild<PopoverRequests *>(),
                             &PopoverRequests::openWindowRequested);
    QSignalSpy quitSpy(m_view->engine(), &QQmlEngine::quit);
    // Called only to move the focus; the names it returns are not needed.
    focusChain(m_view.get(), backtabs, true);
    QTest::keyClick(m_view.get(), Qt::Key(key));
    // The two counts are opposites: whichever button has the focus raises its request once, and
    // the other stays silent.
    QCOMPARE(openWindowSpy.size(), openWindow ? 1 : 0);
    QCOMPARE(quitSpy.size(), openWindow ? 0 : 1);
}

QTEST_MAIN(MenuBarContentTest)
#include "tst_menu_bar_content.moc"
