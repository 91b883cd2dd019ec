// The windows as the window manager is asked to frame them: the settings window closes but
// neither minimises, maximises nor resizes; the dashboard window does all four. The popover goes
// on Escape (after the search field's own) and when the capture panel opens.

#include "app/AppDelegate.h"
#include "app/CapturePanel.h"
#include "app/PopoverWindow.h"
#include "app/ViewEngine.h"
#include "support/Clicks.h"
#include "support/KeyboardFocus.h"
#include "support/Patience.h"
#include "support/QuickItems.h"
#include "support/TrayHosts.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

class AppWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_views = std::make_unique<ViewEngine>();
        m_delegate = std::make_unique<AppDelegate>(*m_views);
    }
    void cleanup() {
        m_delegate.reset();
        m_views.reset();
    }

    void settingsWindowClosesButNeitherMinimisesNorResizes() {
        m_delegate->openSettingsWindow();
        QQuickView *window = m_delegate->settingsWindow();
        QVERIFY(window);
        const Qt::WindowFlags flags = window->flags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        // Without the customise hint the window manager decides the buttons itself.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(window->minimumSize(), QSize(440, 440));
        QCOMPARE(window->maximumSize(), QSize(440, 440));
        QCOMPARE(window->title(), QStringLiteral("Ledeboard Settings"));
    }

    void dashboardWindowIsTitledClosableMinimisableResizable() {
        m_delegate->openDashboardWindow();
        QQuickView *window = m_delegate->dashboardWindow();
        QVERIFY(window);
        const Qt::WindowFlags flags = window->flags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(window->minimumSize(), QSize(360, 420));
        QVERIFY(window->maximumSize().width() > 10000);
        QVERIFY(window->maximumSize().height() > 10000);
        QCOMPARE(window->size(), QSize(480, 680));
    }

    void openingAgainKeepsTheSameWindows() {
        m_delegate->openSettingsWindow();
        m_delegate->openDashboardWindow();
        QQuickView *settings = m_delegate->settingsWindow();
        QQuickView *dashboard = m_delegate->dashboardWindow();
        settings->close();
        dashboard->close();
        m_delegate->openSettingsWindow();
        m_delegate->openDashboardWindow();
        QCOMPARE(m_delegate->settingsWindow(), settings);
        QCOMPARE(m_delegate->dashboardWindow(), dashboard);
        QVERIFY(settings->isVisible());
        QCOMPARE(settings->flags().testFlag(Qt::WindowMinimizeButtonHint), false);
    }

    void escapeLeavesTheSearchThenClosesThePopover() {
        PopoverWindow popover(&m_views->engine());
        popover.setSource(QUrl(QStringLiteral("qrc:/Ledeboard/app/MenuBarContent.qml")));
        QCOMPARE(popover.status(), QQuickView::Ready);
        QVERIFY(popover.flags().testFlag(Qt::FramelessWindowHint));
        popover.show();
        popover.requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(&popover, testsupport::patienceMs));

        QQuickItem *searchButton = testsupport::findItem(popover.contentItem(), "searchButton");
        QVERIFY(searchButton);
        QTest::mouseClick(&popover, Qt::LeftButton, {},
                          searchButton->mapToScene({searchButton->width() / 2, 4}).toPoint());
        QQuickItem *field = testsupport::findItem(popover.contentItem(), "searchField");
        QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), testsupport::patienceMs);
        for (char letter : QByteArray("budget"))
            QTest::keyClick(&popover, letter);
        QCOMPARE(field->property("text").toString(), QStringLiteral("budget"));

        QTest::keyClick(&popover, Qt::Key_Escape);
        QVERIFY(popover.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!field->isVisible(), testsupport::patienceMs);
        QCOMPARE(field->property("text").toString(), QString());

        QTest::keyClick(&popover, Qt::Key_Escape);
        QVERIFY(!popover.isVisible());
    }

    // Reopened, the popover has no control focused, whatever had the keyboard before: Tab
    // starts again at the first control.
    void aReopenedPopoverStartsWithoutFocus() {
        PopoverWindow popover(&m_views->engine());
        popover.setSource(QUrl(QStringLiteral("qrc:/Ledeboard/app/MenuBarContent.qml")));
        popover.show();
        popover.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&popover, testsupport::patienceMs));
        QCOMPARE(testsupport::focusChain(&popover, 2),
                 (QStringList{"newStoryButton", "searchButton"}));
        popover.close();
        popover.show();
        popover.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&popover, testsupport::patienceMs));
        QCOMPARE(testsupport::focusedName(&popover), QString());
        QVERIFY(testsupport::shownFocusRings(&popover).isEmpty());
        QCOMPARE(testsupport::focusChain(&popover, 1), QStringList{"newStoryButton"});
    }

    // Only a close the popover does itself, on a press outside it, counts as a dismissal (which
    // makes the tray icon ignore the click that caused it); Escape and a close from outside,
    // as when the capture panel opens, do not.
    void onlyAPressOutsideDismissesThePopover_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("dismissed");
        QTest::newRow("press outside") << "press" << true;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("closed from outside") << "close" << false;
    }
    void onlyAPressOutsideDismissesThePopover() {
        QFETCH(QString, how);
        QFETCH(bool, dismissed);
        PopoverWindow popover(&m_views->engine());
        popover.setSource(QUrl(QStringLiteral("qrc:/Ledeboard/app/MenuBarContent.qml")));
        popover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popover, testsupport::patienceMs));
        QVERIFY(!popover.dismissedWithin(60000));
        if (how == "press")
            QTest::mouseClick(&popover, Qt::LeftButton, {}, QPoint(-30, 300));
        else if (how == "escape")
            QTest::keyClick(&popover, Qt::Key_Escape);
        else
            popover.close();
        QVERIFY(!popover.isVisible());
        QCOMPARE(popover.dismissedWithin(60000), dismissed);
    }

    // The popover holds the pointer while it is active, so a press anywhere else reaches it
    // with a position outside it: that closes it; a press inside is the content's.
    void aPressOutsideThePopoverClosesIt() {
        PopoverWindow popover(&m_views->engine());
        popover.setSource(QUrl(QStringLiteral("qrc:/Ledeboard/app/MenuBarContent.qml")));
        popover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popover, testsupport::patienceMs));
        QTest::mouseClick(&popover, Qt::LeftButton, {}, QPoint(200, 300));
        QVERIFY(popover.isVisible());
        QTest::mouseClick(&popover, Qt::LeftButton, {}, QPoint(-40, 300));
        QVERIFY(!popover.isVisible());
    }

    // While it opens, a window manager may still move the keyboard (to the window that had it,
    // or to none after a window closed): the popover takes it back. Once open, losing the
    // keyboard closes it, and that counts as a dismissal.
    void activationLostWhileOpeningIsTakenBack() {
        PopoverWindow popover(&m_views->engine());
        popover.setSource(QUrl(QStringLiteral("qrc:/Ledeboard/app/MenuBarContent.qml")));
        QWindow other;
        other.resize(100, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other, testsupport::patienceMs));

        popover.show();
        popover.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&popover, testsupport::patienceMs));
        QSignalSpy activeChanges(&popover, &QWindow::activeChanged);
        other.requestActivate();
        QTRY_COMPARE_WITH_TIMEOUT(activeChanges.size(), 2,
                                  testsupport::patienceMs); // lost, then taken back
        QVERIFY(popover.isActive());
        QVERIFY(popover.isVisible());
        QVERIFY(!popover.dismissedWithin(60000));

        QTest::qWait(PopoverWindow::openingMs + 100);
        other.requestActivate();
        QTRY_VERIFY_WITH_TIMEOUT(!popover.isVisible(), testsupport::patienceMs);
        QVERIFY(popover.dismissedWithin(60000));
    }

    // The dashboard window's toolbar asks the application: New Story shows the capture panel,
    // Settings opens the settings window.
    void theDashboardWindowsToolbarOpensThePanelAndTheSettings() {
        m_delegate->openDashboardWindow();
        QQuickView *dashboard = m_delegate->dashboardWindow();
        QVERIFY(QTest::qWaitForWindowExposed(dashboard, testsupport::patienceMs));
        const auto click = [dashboard](const char *name) {
            QQuickItem *button = testsupport::findItem(dashboard->contentItem(), name);
            QVERIFY(button && button->isVisible());
            QVERIFY(testsupport::clickCentre(button));
        };
        click("newStoryButton");
        QVERIFY(CapturePanel::shared().panel());
        QTRY_VERIFY_WITH_TIMEOUT(CapturePanel::shared().panel()->isVisible(),
                                 testsupport::patienceMs);
        CapturePanel::shared().close();
        QVERIFY(!m_delegate->settingsWindow());
        click("settingsButton");
        QVERIFY(m_delegate->settingsWindow());
        QTRY_VERIFY_WITH_TIMEOUT(m_delegate->settingsWindow()->isVisible(),
                                 testsupport::patienceMs);
    }

    void openingTheCapturePanelClosesThePopover() {
        m_delegate->setTrayHostWatcher(testsupport::PresentTrayHost::make());
        m_delegate->applicationDidFinishLaunching();
        m_delegate->togglePopover();
        QQuickView *popover = m_delegate->popover();
        QVERIFY(popover);
        QVERIFY(QTest::qWaitForWindowExposed(popover, testsupport::patienceMs));
        CapturePanel::shared().show();
        QVERIFY(CapturePanel::shared().panel()->isVisible());
        QVERIFY(!popover->isVisible());
        CapturePanel::shared().close();
    }

private:
    std::unique_ptr<ViewEngine> m_views;
    std::unique_ptr<AppDelegate> m_delegate;
};

QTEST_MAIN(AppWindowsTest)
#include "tst_app_windows.moc"
