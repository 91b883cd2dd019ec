// The tray icon's menu as a person uses it: its four entries, each doing what it says, and shown
// once however the tray asks for it.

#include "app/AppDelegate.h"
#include "app/CapturePanel.h"
#include "app/TrayMenu.h"
#include "app/ViewEngine.h"

#include <QAction>
#include <QQuickView>
#include <QSystemTrayIcon>
#include <QTest>

namespace {

const QStringList entryTexts{"Open Ledeboard", "New Story…", "Settings…", "Quit Ledeboard"};

QStringList textsOf(const QList<QAction *> &actions) {
    QStringList texts;
    for (const QAction *action : actions)
        texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return texts;
}

} // namespace

class TrayMenuTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CapturePanel::shared().close(); }

    void theEntriesInOrderQuitSetApart() {
        TrayMenu menu({});
        QCOMPARE(textsOf(menu.entries()), entryTexts);
        QCOMPARE(textsOf(menu.menu().actions()),
                 (QStringList{"Open Ledeboard", "New Story…", "Settings…", "—", "Quit Ledeboard"}));
        for (const QAction *action : menu.entries())
            QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    }

    // Each entry runs its own handler and no other.
    void eachEntryRunsItsHandler_data() {
        QTest::addColumn<int>("entry");
        for (int entry = 0; entry < entryTexts.size(); ++entry)
            QTest::newRow(qPrintable(entryTexts.at(entry))) << entry;
    }
    void eachEntryRunsItsHandler() {
        QFETCH(int, entry);
        QList<int> runs(4, 0);
        TrayMenu menu({.open = [&runs] { ++runs[0]; },
                       .newStory = [&runs] { ++runs[1]; },
                       .settings = [&runs] { ++runs[2]; },
                       .quit = [&runs] { ++runs[3]; }});
        menu.entries().at(entry)->trigger();
        QList<int> expected(4, 0);
        expected[entry] = 1;
        QCOMPARE(runs, expected);
    }

    // A tray that shows the menu itself (XEmbed, on a right click) keeps it where it is; a host
    // that asks for it (StatusNotifierItem's context menu request) gets it at the pointer.
    void theMenuShowsOnceWhereverItIsAskedFor() {
        TrayMenu menu({});
        QVERIFY(!menu.menu().isVisible());
        menu.showFor(QPoint(40, 30));
        QTRY_VERIFY(menu.menu().isVisible());
        const QPoint shownAt = menu.menu().pos();
        menu.showFor(QPoint(300, 200));
        QVERIFY(menu.menu().isVisible());
        QCOMPARE(menu.menu().pos(), shownAt);
        menu.menu().close();
        QVERIFY(!menu.menu().isVisible());
    }

    // A right-click on the icon, or a host's request for the context menu, shows the menu; a
    // left click does not (it is the popover's).
    void theIconShowsTheMenuOnAContextRequest_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("menu");
        QTest::newRow("context") << int(QSystemTrayIcon::Context) << true;
        QTest::newRow("trigger") << int(QSystemTrayIcon::Trigger) << false;
        QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << false;
    }
    void theIconShowsTheMenuOnAContextRequest() {
        QFETCH(int, reason);
        QFETCH(bool, menu);
        ViewEngine views;
        AppDelegate delegate(views);
        delegate.statusItemActivated(QSystemTrayIcon::ActivationReason(reason));
        if (menu)
            QTRY_VERIFY(delegate.trayMenu().menu().isVisible());
        else
            QVERIFY(!delegate.trayMenu().menu().isVisible());
        QVERIFY(!delegate.popover() || !delegate.popover()->isVisible());
        delegate.trayMenu().menu().close();
    }

    // The application's menu opens what its entries name.
    void theApplicationsMenuOpensItsWindows_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("opens");
        QTest::newRow("Open Ledeboard, no tray") << "Open Ledeboard"
                                                 << "dashboard";
        QTest::newRow("New Story…") << "New Story…"
                                    << "capture panel";
        QTest::newRow("Settings…") << "Settings…"
                                   << "settings";
    }
    void theApplicationsMenuOpensItsWindows() {
        QFETCH(QString, entry);
        QFETCH(QString, opens);
        ViewEngine views;
        AppDelegate delegate(views);
        QAction *action = nullptr;
        for (QAction *each : delegate.trayMenu().entries()) {
            if (each->text() == entry)
                action = each;
        }
        QVERIFY(action);
        action->trigger();
        const auto shown = [&delegate](const QString &window) -> bool {
            if (window == u"dashboard")
                return delegate.dashboardWindow() && delegate.dashboardWindow()->isVisible();
            if (window == u"settings")
                return delegate.settingsWindow() && delegate.settingsWindow()->isVisible();
            return CapturePanel::shared().panel() && CapturePanel::shared().panel()->isVisible();
        };
        QTRY_VERIFY(shown(opens));
        for (const char *other : {"dashboard", "settings", "capture panel"}) {
            if (QString::fromLatin1(other) != opens)
                QVERIFY2(!shown(QString::fromLatin1(other)), other);
        }
        CapturePanel::shared().close();
    }
};

QTEST_MAIN(TrayMenuTest)
#include "tst_tray_menu.moc"
