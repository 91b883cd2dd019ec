// The dashboard before its first list and on a first run: a quiet reading state until the first
// read of the library has finished, the failure line alone after a first read that failed, and
// the welcome when there is no database where Ledeboard looks, with its ways on.

#include "DashboardHost.h"

#include "dashboard/DashboardController.h"
#include "platform/UserDefaults.h"
#include "reader/BearDatabase.h"
#include "reader/LibrarySetting.h"
#include "settings/LibraryChoice.h"
#include "store/LedeboardModel.h"
#include "support/BearLibrary.h"
#include "support/Patience.h"
#include "support/QuickItems.h"
#include "support/Stories.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTextOption>

#include <future>
#include <memory>

using testsupport::BearLibrary;
using testsupport::note;
using testsupport::shown;
using testsupport::story;
using testsupport::text;

namespace {

QList<StoryNote> twoStories() {
    return {story(QStringLiteral("P1"), QStringLiteral("Budget vote"), Status::inProgress,
                  std::nullopt, 700000000.0),
            story(QStringLiteral("N1"), QStringLiteral("Defence review"), Status::notStarted,
                  std::nullopt, 700000000.0)};
}

} // namespace

class FirstRunStatesTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QTRY_VERIFY_WITH_TIMEOUT(!LedeboardModel::shared().isReading(), testsupport::patienceMs);
        BearDatabase::clearDatabasePath();
        librarysetting::store(platform::standardUserDefaults(), std::nullopt);
        librarysetting::apply(platform::standardUserDefaults());
        QFile::remove(BearLibrary::defaultPath());
    }
    void cleanup() {
        host.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!LedeboardModel::shared().isReading(), testsupport::patienceMs);
        LedeboardModel::shared().setStoryReader(
            LedeboardModel::patchingReader(BearDatabase::NoteTexts::kept));
        LibraryChoice::setFilePicker({});
        DashboardController::setSampleLibraryHandler({});
    }

    // Until the first read of the library has finished the dashboard claims nothing about it:
    // no counts, no status tabs, no empty-list text; then the list takes the reading state's
    // place. After a first read that failed, the failure line says why, and still nothing says
    // that the library is empty.
    void beforeAndAfterTheFirstRead_data() {
        QTest::addColumn<bool>("readFails");
        QTest::newRow("the first read succeeds") << false;
        QTest::newRow("the first read fails") << true;
    }
    void beforeAndAfterTheFirstRead() {
        QFETCH(bool, readFails);
        BearLibrary library;
        library.close();
        // Every read waits until the gate opens (the dashboard asks for one more when it shows).
        std::promise<void> gate;
        LedeboardModel::shared().setStoryReader([opened = gate.get_future().share(), readFails] {
            opened.wait();
            if (readFails)
                return ReadResult<QList<StoryNote>>(
                    ReadFailure{QStringLiteral("file is not a database")});
            return ReadResult<QList<StoryNote>>(twoStories());
        });
        LedeboardModel::shared().useNewLibrary(QString());
        host = std::make_unique<DashboardHost>();
        QVERIFY(host->show());

        QVERIFY(LedeboardModel::shared().isReading());
        QCOMPARE(host->controller().access(), DashboardController::Reading);
        QVERIFY(shown(host->find("readingState")));
        QCOMPARE(text(host->find("readingText")), "Reading Bear's library\u2026");
        QVERIFY(!shown(host->find("storyList")));
        QVERIFY(!shown(host->find("statusPicker")));
        QVERIFY(!shown(host->find("inProgressText")));
        QVERIFY(!shown(host->find("emptyStateText")));
        QVERIFY(!shown(host->find("readFailureLine")));
        QVERIFY(shown(host->find("newStoryButton")));

        gate.set_value();
        QTRY_VERIFY_WITH_TIMEOUT(!LedeboardModel::shared().isReading(), testsupport::patienceMs);

        QVERIFY(!shown(host->find("readingState")));
        QCOMPARE(host->controller().access(),
                 readFails ? DashboardController::Unread : DashboardController::Available);
        if (readFails) {
            QVERIFY(shown(host->find("readFailureLine")));
            QCOMPARE(text(host->find("readFailureText")),
                     "Couldn't read Bear's database: file is not a database");
            QVERIFY(shown(host->find("readFailureTryAgain")));
            QVERIFY(!shown(host->find("storyList")));
            QVERIFY(!shown(host->find("statusPicker")));
            QVERIFY(!shown(host->find("inProgressText")));
            QVERIFY(!shown(host->find("emptyStateText")));
            QVERIFY(!shown(host->find("welcomeState")));
            return;
        }
        QVERIFY(shown(host->find("storyList")));
        QVERIFY(shown(host->find("statusPicker")));
        QCOMPARE(text(host->find("inProgressText")), "1 in progress");
        QTRY_VERIFY_WITH_TIMEOUT(shown(host->findText("Budget vote")), testsupport::patienceMs);
    }

    // The first run away from the Mac: the welcome says where Bear's library comes from, names
    // the path it looked at whole, however long (wrapped, never cut), and offers the ways on.
    void theWelcomeOffersTheWaysOn() {
        // A home in Cyrillic and CJK with a decomposed accent: the path is shown as it is.
        const QString missing =
            QDir::homePath() + QStringLiteral("/Me\u0301moire \u0411\u0438\u0431\u043b\u0438"
                                              "\u043e\u0442\u0435\u043a\u0430 \u7b14\u8bb0/"
                                              "Library/Group Containers/"
                                              "9K33E3U3T4.net.shinyfrog.bear/Application "
                                              "Data/database.sqlite");
        BearDatabase::setDatabasePath(missing);
        int sampleRequests = 0;
        DashboardController::setSampleLibraryHandler([&sampleRequests] { ++sampleRequests; });
        host = std::make_unique<DashboardHost>(QSize(360, 640));
        QVERIFY(host->show());

        QTRY_VERIFY_WITH_TIMEOUT(shown(host->find("welcomeState")), testsupport::patienceMs);
        QVERIFY(!shown(host->find("notInstalledState")));
        QVERIFY(!shown(host->find("readingState")));
        QVERIFY(!shown(host->find("statusPicker")));
        const QString explanation = text(host->find("welcomeExplanation"));
        QVERIFY2(explanation.contains("on a Mac") &&
                     explanation.contains("synced to this computer"),
                 qPrintable(explanation));
        QQuickItem *path = host->find("welcomePath");
        QVERIFY(shown(path));
        QCOMPARE(text(path), missing);
        QCOMPARE(path->property("elide").toInt(), int(Qt::ElideNone));
        QCOMPARE(path->property("wrapMode").toInt(), int(QTextOption::WrapAnywhere));
        QTRY_VERIFY_WITH_TIMEOUT(path->property("lineCount").toInt() >= 2, testsupport::patienceMs);
        QVERIFY(!path->property("truncated").toBool());

        host->click(host->find("sampleLibraryButton"));
        QCOMPARE(sampleRequests, 1);

        // "Choose Bear's database…" stores the file picked (in its canonical form) as the
        // library of the settings.
        const QString synced = QDir::homePath() + QStringLiteral("/synced");
        QVERIFY(QDir().mkpath(synced));
        BearLibrary copy(synced + QStringLiteral("/database.sqlite"));
        copy.insertNote(note("P1", "Budget vote", "#stories/in-progress", 600));
        copy.close();
        QString askedIn;
        LibraryChoice::setFilePicker([&](const QString &folder) -> std::optional<QString> {
            askedIn = folder;
            return synced + QStringLiteral("/../synced/./database.sqlite");
        });
        QSignalSpy settingChanged(&LibraryChoice::shared(), &LibraryChoice::settingChanged);
        host->click(host->find("chooseDatabaseButton"));
        QCOMPARE(settingChanged.count(), 1);
        QCOMPARE(askedIn, QFileInfo(missing).absolutePath());
        QCOMPARE(librarysetting::stored(platform::standardUserDefaults()),
                 std::optional(synced + QStringLiteral("/database.sqlite")));
        // The application then drops the path it was started on (LibrarySwitch).
        BearDatabase::clearDatabasePath();
        QCOMPARE(BearDatabase::databaseLocation().source, BearDatabase::PathSource::setting);
        QCOMPARE(BearDatabase::databasePath(), synced + QStringLiteral("/database.sqlite"));

        // The application then reads it; here the dashboard's "Try again" does.
        host->click(host->find("welcomeTryAgain"));
        QTRY_VERIFY_WITH_TIMEOUT(shown(host->findText("Budget vote")), testsupport::patienceMs);
        QVERIFY(!shown(host->find("welcomeState")));
    }

    // A switch of library is said in the dashboard's line.
    void aNewLibraryIsAnnounced() {
        BearLibrary library;
        library.close();
        host = std::make_unique<DashboardHost>();
        QVERIFY(host->show());
        LedeboardModel::shared().useNewLibrary(QStringLiteral("Now reading the sample library"));
        QCOMPARE(host->controller().notice()->text(), "Now reading the sample library");
        QTRY_VERIFY_WITH_TIMEOUT(shown(host->findText("Now reading the sample library")),
                                 testsupport::patienceMs);
    }

private:
    std::unique_ptr<DashboardHost> host;
};

QTEST_MAIN(FirstRunStatesTest)
#include "tst_first_run_states.moc"
