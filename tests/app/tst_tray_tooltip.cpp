// The tray icon's tooltip: the counts of the whole library after each read of Bear's data.

#include "app/TrayToolTip.h"
#include "store/LedeboardModel.h"
#include "support/BearLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSystemTrayIcon>
#include <QTest>

using testsupport::BearLibrary;
using testsupport::note;

// The first two tests work on values alone; the last runs a real model over a library file on
// disk.
class TrayToolTipTest : public QObject {
    Q_OBJECT

private slots:
    void text_data() {
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("inProgress");
        QTest::addColumn<int>("notStarted");
        QTest::addColumn<QString>("expected");
        // With read false no counts are passed at all, so the two zeros in this row are ignored.
        QTest::newRow("before the first read") << false << 0 << 0 << "Ledeboard";
        QTest::newRow("counts") << true << 3 << 1 << "Ledeboard — 3 in progress, 1 not started";
        // A read that finds no stories is not the same as no read: the zeros are written out.
        QTest::newRow("none") << true << 0 << 0 << "Ledeboard — 0 in progress, 0 not started";
        // 1234 stays without a digit group separator, so the text does not vary with the locale.
        QTest::newRow("large") << true << 1234 << 56
                               << "Ledeboard — 1234 in progress, 56 not started";
    }
    void text() {
        QFETCH(bool, read);
        QFETCH(int, inProgress);
        QFETCH(int, notStarted);
        QFETCH(QString, expected);
        const std::optional<StoryCounts> counts =
            read ? std::optional(StoryCounts{inProgress, notStarted}) : std::nullopt;
        QCOMPARE(trayToolTip(counts), expected);
    }

    void countsOnlyInProgressAndNotStarted() {
        // Notes a and d make 2 in progress and c makes 1 not started; b, completed, is in neither
        // count, and c's beat makes no difference.
        const QList<StoryNote> stories{
            {"a", "A", "", {}, Status::inProgress, {}},
            {"b", "B", "", {}, Status::completed, {}},
            {"c", "C", "", {}, Status::notStarted, QStringLiteral("uk-politics")},
            {"d", "D", "", {}, Status::inProgress, {}},
        };
        const StoryCounts counts = storyCounts(stories);
        QCOMPARE(counts.inProgress, 2);
        QCOMPARE(counts.notStarted, 1);
    }

    // The icon's tooltip follows the model: the name alone until a read, then the counts of the
    // whole library whatever the query and beat filter, new counts after each read, and the name
    // alone again while Bear's data cannot be read.
    void followsEveryRead() {
        // The folder has to exist before the library file can be created in it; mkpath also
        // succeeds when it is already there.
        QDir().mkpath(QFileInfo(BearLibrary::defaultPath()).path());
        auto library = std::make_unique<BearLibrary>();
        library->insertNote(
            note("P1", "Budget vote", "#stories/in-progress #beats/uk-politics", 600));
        library->insertNote(note("P2", "Royal tour", "#stories/in-progress", 500));
        library->insertNote(note("N1", "Defence review", "#stories/not-started", 400));
        library->insertNote(note("C1", "Election night", "#stories/completed", 300));
        library->close();

        LedeboardModel model;
        QSystemTrayIcon icon;
        TrayToolTip toolTip(model, icon);
        QCOMPARE(icon.toolTip(), "Ledeboard");

        // Only P1 matches this query and beat, yet P1 and P2 are both counted as in progress, N1
        // as not started, and C1 in neither.
        model.setQuery("budget");
        model.setBeatFilter(QStringLiteral("uk-politics"));
        model.refresh();
        QCOMPARE(icon.toolTip(), "Ledeboard — 2 in progress, 1 not started");

        // The new object is built before the assignment destroys the old one. The expected counts
        // need P1 and P2 gone, leaving N1 and N2 as the 2 not started.
        library = std::make_unique<BearLibrary>();
        library->insertNote(note("N1", "Defence review", "#stories/not-started", 400));
        library->insertNote(note("N2", "Flood defences", "#stories/not-started", 700));
        library->close();
        model.refresh();
        QCOMPARE(icon.toolTip(), "Ledeboard — 0 in progress, 2 not started");

        // The file outlives its object, so it is removed by hand; remove must return true, or the
        // next refresh would still find data to read.
        library.reset();
        QVERIFY(QFile::remove(BearLibrary::defaultPath()));
        model.refresh();
        QCOMPARE(icon.toolTip(), "Ledeboard");
    }
};

QTEST_MAIN(TrayToolTipTest)
#include "tst_tray_tooltip.moc"
