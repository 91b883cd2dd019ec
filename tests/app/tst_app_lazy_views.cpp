// The tray program at rest holds no QML: launched with a tray host, the delegate makes its icon
// and reads the library, and makes no engine, popover, window or capture panel until one is
// asked for. Each of them then shows the first time with its content; the popover, given back
// after it was closed for a while, shows again and works.

#include "app/AppDelegate.h"
#include "app/CapturePanel.h"
#include "app/TrayMenu.h"
#include "app/ViewEngine.h"
#include "shortcuts/GlobalHotKeyManager.h"
#include "store/LedeboardModel.h"
#include "support/BearLibrary.h"
#include "support/Clicks.h"
#include "support/Patience.h"
#include "support/QuickItems.h"
#include "support/TrayHosts.h"

#include <QAction>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Whether any Qt Quick window exists in the process, shown or not.
bool anyQuickWindow() {
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (qobject_cast<QQuickWindow *>(window))
            return true;
    }
    return false;
}

} // namespace

class LazyViewsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(testsupport::writeSettledLibrary()); }

    void init() {
        m_views = std::make_unique<ViewEngine>();
        m_delegate = std::make_unique<AppDelegate>(*m_views);
        m_delegate->setTrayHostWatcher(testsupport::PresentTrayHost::make());
        m_delegate->applicationDidFinishLaunching();
        QTRY_VERIFY_WITH_TIMEOUT(LedeboardModel::shared().isListed(), testsupport::patienceMs);
    }
    void cleanup() {
        m_delegate.reset();
        m_views.reset();
        QVERIFY(!CapturePanel::shared().panel());
    }

    void launchMakesTheIconAndNothingOfQml() {
        QVERIFY(m_delegate->statusItem());
        QCOMPARE(LedeboardModel::shared().notes().size(), 1);
        // What the launch left for the event loop has run too.
        QCoreApplication::processEvents();
        QVERIFY(!m_views->isMade());
        QVERIFY(!m_delegate->popover());
        QVERIFY(!m_delegate->dashboardWindow());
        QVERIFY(!m_delegate->settingsWindow());
        QVERIFY(!CapturePanel::shared().panel());
        QVERIFY(!anyQuickWindow());
    }

    // Each way in, the first time: the engine is made then, and the view shows its content.
    void eachViewShowsTheFirstTime_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("shownItem");
        QTest::newRow("popover from the icon") << "icon"
                                               << "searchButton";
        QTest::newRow("popover from the menu") << "menu"
                                               << "searchButton";
        QTest::newRow("dashboard window") << "dashboard"
                                          << "settingsButton";
        QTest::newRow("settings window") << "settings"
                                         << "appearancePicker";
        QTest::newRow("capture panel from the hot key") << "hot key"
                                                        << "slugField";
    }
    void eachViewShowsTheFirstTime() {
        QFETCH(QString, way);
        QFETCH(QString, shownItem);
        QSignalSpy made(m_views.get(), &ViewEngine::made);
        QQuickView *view = open(way);
        QVERIFY(view);
        QCOMPARE(made.size(), 1);
        QVERIFY(m_views->isMade());
        QCOMPARE(view->engine(), &m_views->engine());
        QCOMPARE(view->status(), QQuickView::Ready);
        QVERIFY(QTest::qWaitForWindowExposed(view, testsupport::patienceMs));
        QVERIFY(testsupport::shown(testsupport::findItem(view->contentItem(), shownItem)));
        // The others are still to be made.
        QCOMPARE(m_delegate->popover() != nullptr, way == u"icon" || way == u"menu");
        QCOMPARE(m_delegate->dashboardWindow() != nullptr, way == u"dashboard");
        QCOMPARE(m_delegate->settingsWindow() != nullptr, way == u"settings");
        QCOMPARE(CapturePanel::shared().panel() != nullptr, way == u"hot key");
        CapturePanel::shared().close();
    }

    // Closed for as long as it is kept, the popover goes, and with it the engine that nothing
    // else used; the next click makes both again, and the popover works as the first time.
    void theGivenBackPopoverShowsAgainAndWorks() {
        m_delegate->setPopoverKeptFor(0ms);
        m_delegate->togglePopover();
        QPointer<QQuickView> first = m_delegate->popover();
        QVERIFY(first);
        QVERIFY(QTest::qWaitForWindowExposed(first, testsupport::patienceMs));
        m_delegate->togglePopover();
        QVERIFY(!first->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!first, testsupport::patienceMs);
        QVERIFY(!m_delegate->popover());
        QVERIFY(!m_views->isMade());
        QVERIFY(!anyQuickWindow());

        m_delegate->togglePopover();
        QQuickView *again = m_delegate->popover();
        QVERIFY(again);
        QVERIFY(m_views->isMade());
        QVERIFY(QTest::qWaitForWindowExposed(again, testsupport::patienceMs));
        QQuickItem *searchButton = testsupport::findItem(again->contentItem(), "searchButton");
        QVERIFY(testsupport::clickCentre(searchButton));
        QQuickItem *field = testsupport::findItem(again->contentItem(), "searchField");
        QTRY_VERIFY_WITH_TIMEOUT(field && field->hasActiveFocus(), testsupport::patienceMs);
    }

    // While it is shown, or while another view uses the engine, nothing is given back too soon:
    // the popover stays while shown, and the engine stays for the window made in it.
    void thePopoverIsKeptWhileShownAndTheEngineWhileAWindowUsesIt() {
        m_delegate->setPopoverKeptFor(0ms);
        m_delegate->togglePopover();
        QPointer<QQuickView> popover = m_delegate->popover();
        QVERIFY(QTest::qWaitForWindowExposed(popover, testsupport::patienceMs));
        QTest::qWait(0); // the event loop turns: a stray timer would fire now
        QVERIFY(popover);
        QVERIFY(popover->isVisible());

        m_delegate->openSettingsWindow();
        QVERIFY(!popover->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!popover, testsupport::patienceMs);
        QVERIFY(m_views->isMade());
        QVERIFY(m_delegate->settingsWindow()->isVisible());
        QCOMPARE(m_delegate->settingsWindow()->status(), QQuickView::Ready);
    }

private:
    QQuickView *open(const QString &way) {
        if (way == u"icon")
            m_delegate->togglePopover();
        else if (way == u"menu")
            m_delegate->trayMenu().entries().first()->trigger();
        else if (way == u"dashboard")
            m_delegate->openDashboardWindow();
        else if (way == u"settings")
            m_delegate->openSettingsWindow();
        else
            GlobalHotKeyManager::shared().onFire();
        if (way == u"icon" || way == u"menu")
            return m_delegate->popover();
        if (way == u"dashboard")
            return m_delegate->dashboardWindow();
        if (way == u"settings")
            return m_delegate->settingsWindow();
        return CapturePanel::shared().panel();
    }

    std::unique_ptr<ViewEngine> m_views;
    std::unique_ptr<AppDelegate> m_delegate;
};

QTEST_MAIN(LazyViewsTest)
#include "tst_app_lazy_views.moc"
