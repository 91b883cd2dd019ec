// The dashboard and settings windows as the window manager is asked to frame them: the settings
// window closes but neither minimises, maximises nor resizes; the dashboard window does all four.

#include "app/AppDelegate.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QTest>

class AppWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        m_delegate = std::make_unique<AppDelegate>(*m_engine);
    }
    void cleanup() {
        m_delegate.reset();
        m_engine.reset();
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

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<AppDelegate> m_delegate;
};

QTEST_MAIN(AppWindowsTest)
#include "tst_app_windows.moc"
