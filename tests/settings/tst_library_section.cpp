// The settings' row for Bear's library, as a person uses it: the database in use and what chose
// it, "Choose…" through the file dialog, "Use Default" back to Bear's own place.

#include "platform/UserDefaults.h"
#include "reader/BearDatabase.h"
#include "reader/LibrarySetting.h"
#include "settings/LibraryChoice.h"

#include "support/Clicks.h"
#include "support/Patience.h"
#include "support/QuickItems.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using testsupport::findItem;

class LibrarySectionTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        BearDatabase::clearDatabasePath();
        librarysetting::store(platform::standardUserDefaults(), std::nullopt);
        librarysetting::apply(platform::standardUserDefaults());
        LibraryChoice::shared().refresh();
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        m_view->setSource(QUrl(QStringLiteral("qrc:/Ledeboard/settings/SettingsView.qml")));
        QCOMPARE(m_view->status(), QQuickView::Ready);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get(), testsupport::patienceMs));
    }
    void cleanup() {
        m_view.reset();
        LibraryChoice::setFilePicker({});
        BearDatabase::clearDatabasePath();
    }

    // Choosing a database keeps it in the settings, shows it as the one in use, and offers the
    // way back; the way back forgets it. A cancelled dialog changes nothing.
    void chooseAndGoBack() {
        QCOMPARE(text("libraryPath"), BearDatabase::bearDatabasePath());
        QCOMPARE(text("librarySource"), "Bear's own place");
        QVERIFY(!item("defaultLibrary")->isVisible());
        QVERIFY(!item("libraryNote")->isVisible());

        // A copy synced from a Mac, in a folder named in Hebrew with points and an emoji.
        const QString folder =
            QDir::homePath() + QStringLiteral("/\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD "
                                              "\U0001F469\u200D\U0001F4BB");
        QVERIFY(QDir().mkpath(folder));
        std::optional<QString> picked;
        int asked = 0;
        LibraryChoice::setFilePicker([&](const QString &) {
            ++asked;
            return picked;
        });
        QSignalSpy settingChanged(&LibraryChoice::shared(), &LibraryChoice::settingChanged);

        click("chooseLibrary");
        QCOMPARE(asked, 1);
        QCOMPARE(settingChanged.count(), 0);
        QCOMPARE(librarysetting::stored(platform::standardUserDefaults()), std::nullopt);

        picked = folder + QStringLiteral("/./database.sqlite");
        click("chooseLibrary");
        const QString chosen = folder + QStringLiteral("/database.sqlite");
        QCOMPARE(settingChanged.count(), 1);
        QCOMPARE(librarysetting::stored(platform::standardUserDefaults()), std::optional(chosen));
        QCOMPARE(text("libraryPath"), chosen);
        QCOMPARE(text("librarySource"), "Chosen here");
        QTRY_VERIFY_WITH_TIMEOUT(item("defaultLibrary")->isVisible(), testsupport::patienceMs);

        click("defaultLibrary");
        QCOMPARE(settingChanged.count(), 2);
        QCOMPARE(librarysetting::stored(platform::standardUserDefaults()), std::nullopt);
        QCOMPARE(text("libraryPath"), BearDatabase::bearDatabasePath());
        QTRY_VERIFY_WITH_TIMEOUT(!item("defaultLibrary")->isVisible(), testsupport::patienceMs);
    }

    // Started on --database, the row says which library the settings lead to without it.
    void aLibraryGivenAtStartIsNamed() {
        const QString given = QDir::homePath() + QStringLiteral("/given/database.sqlite");
        BearDatabase::setDatabasePath(given);
        LibraryChoice::shared().refresh();
        QCOMPARE(text("libraryPath"), given);
        QCOMPARE(text("librarySource"), "Given with --database");
        QVERIFY(item("libraryNote")->isVisible());
        QVERIFY(text("libraryNote").contains(BearDatabase::bearDatabasePath()));
    }

private:
    QQuickItem *item(const char *name) const {
        return findItem(m_view->contentItem(), QString::fromLatin1(name));
    }
    QString text(const char *name) const {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    void click(const char *name) {
        QQuickItem *target = item(name);
        QVERIFY(target && target->isVisible());
        QVERIFY(testsupport::clickCentre(target));
    }

    std::unique_ptr<QQuickView> m_view;
};

QTEST_MAIN(LibrarySectionTest)
#include "tst_library_section.moc"
