// Text fits at every text size, in the popover's width (420) and at the dashboard window's
// narrowest (360), with three-digit counts in every status (and two- and four-digit ones in the
// status picker): no text is cut or runs past the edge of what holds it, no control leaves its
// card, and the status picker keeps each label and count on one line.

#include "DashboardHost.h"

#include "dashboard/DashboardController.h"
#include "reader/BearDatabase.h"
#include "settings/AppSettings.h"
#include "store/LedeboardModel.h"
#include "support/BearLibrary.h"
#include "support/KeyboardFocus.h"
#include "support/Patience.h"
#include "support/QuickItems.h"
#include "ui/ScaledFont.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QScopeGuard>
#include <QTest>
#include <QTextOption>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <optional>
#include <tuple>

using testsupport::BearLibrary;
using testsupport::findItem;
using testsupport::note;
using testsupport::sceneRect;

namespace {

// How far a painted edge may pass another: the antialiased half pixel.
constexpr qreal tolerance = 0.5;

QString describe(const QQuickItem *item) {
    const QRectF r = sceneRect(item);
    const QString text = item->property("text").toString();
    return QStringLiteral("%1 \"%2\" at %3,%4 %5×%6")
        .arg(item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                          : item->objectName(),
             text)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// Empty when `inner` lies inside `outer`, else what passes which edge.
QString outside(const QQuickItem *inner, const QQuickItem *outer) {
    const QRectF a = sceneRect(inner);
    const QRectF b = sceneRect(outer);
    if (a.left() >= b.left() - tolerance && a.right() <= b.right() + tolerance &&
        a.top() >= b.top() - tolerance && a.bottom() <= b.bottom() + tolerance)
        return {};
    return describe(inner) + QStringLiteral(" is not inside ") + describe(outer);
}

// Empty when the text shows whole within its own bounds: not elided, no line left out, no
// line or word wider than the item.
QString cut(const QQuickItem *text) {
    if (text->property("truncated").toBool())
        return describe(text) + QStringLiteral(" is truncated");
    if (text->property("contentWidth").toReal() > text->width() + tolerance)
        return describe(text) + QStringLiteral(" is wider than its item: ") +
               QString::number(text->property("contentWidth").toReal());
    if (text->property("contentHeight").toReal() > text->height() + tolerance)
        return describe(text) + QStringLiteral(" is taller than its item: ") +
               QString::number(text->property("contentHeight").toReal());
    return {};
}

// The visible texts under `item` (labels of controls included), in tree order.
void visibleTexts(QQuickItem *item, QList<QQuickItem *> &out) {
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
        out << item;
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        visibleTexts(child, out);
}

QList<QQuickItem *> visibleTexts(QQuickItem *item) {
    QList<QQuickItem *> out;
    visibleTexts(item, out);
    return out;
}

// Three-digit counts, of the widest figures, in every status.
const QStringList segmentTexts{"Not Started  808", "In Progress  888", "Completed  800"};

void writeBusyLibrary() {
    QDir().mkpath(QFileInfo(BearLibrary::defaultPath()).path());
    BearLibrary library;
    QVERIFY(library.execute("BEGIN"));
    const std::pair<const char *, int> statuses[] = {
        {"not-started", 808}, {"in-progress", 888}, {"completed", 800}};
    int written = 0;
    for (const auto &[tag, count] : statuses) {
        for (int i = 0; i < count; ++i, ++written) {
            const QString title = QStringLiteral("Story %1").arg(written);
            QVERIFY(library.insertNote(note(
                        QStringLiteral("S%1").arg(written), title,
                        QStringLiteral("# %1\n#stories/%2 #beats/uk-immigration").arg(title, tag),
                        100000 - written)) > 0);
        }
    }
    QVERIFY(library.execute("COMMIT"));
}

// The library the status picker is tried on: two-digit counts in the beat uk-politics,
// three-digit ones in uk-immigration and four-digit ones in all.
QString thousandsPath() {
    return QFileInfo(BearLibrary::defaultPath()).path() + "/thousands.sqlite";
}

void writeThousandsLibrary() {
    BearLibrary library(thousandsPath());
    QVERIFY(library.execute("BEGIN"));
    const std::tuple<const char *, const char *, int> groups[] = {
        {"not-started", "uk-politics", 80},     {"in-progress", "uk-politics", 88},
        {"completed", "uk-politics", 80},       {"not-started", "uk-immigration", 808},
        {"in-progress", "uk-immigration", 888}, {"completed", "uk-immigration", 800},
        {"not-started", "uk-courts", 8000},     {"in-progress", "uk-courts", 7912},
        {"completed", "uk-courts", 7928}};
    int written = 0;
    for (const auto &[tag, beat, count] : groups) {
        for (int i = 0; i < count; ++i, ++written) {
            const QString title = QStringLiteral("Story %1").arg(written);
            QVERIFY(library.insertNote(
                        note(QStringLiteral("T%1").arg(written), title,
                             QStringLiteral("# %1\n#stories/%2 #beats/%3").arg(title, tag, beat),
                             100000 - written)) > 0);
        }
    }
    QVERIFY(library.execute("COMMIT"));
}

void addSizesAndWidths() {
    QTest::addColumn<AppTextSize>("size");
    QTest::addColumn<int>("width");
    for (AppTextSize size : allCases<AppTextSize>()) {
        for (int width : {420, 360}) {
            QTest::addRow("%s, %d wide", qPrintable(rawValue(size)), width) << size << width;
        }
    }
}

} // namespace

class TextFitsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        writeBusyLibrary();
        writeThousandsLibrary();
    }

    void init() {
        QTRY_VERIFY_WITH_TIMEOUT(!LedeboardModel::shared().isReading(), testsupport::patienceMs);
        BearDatabase::setDatabasePath(BearLibrary::defaultPath());
        LedeboardModel::shared().setQuery(QString());
        LedeboardModel::shared().setBeatFilter(std::nullopt);
    }

    void cleanup() {
        host.reset();
        AppSettings::shared().setTextSize(AppTextSize::large);
    }

    // The title block, the toolbar capsule and the status picker stay inside the header card,
    // side by side without overlapping, and each segment shows its label and count whole.
    void headerFits_data() { addSizesAndWidths(); }
    void headerFits() {
        QFETCH(AppTextSize, size);
        QFETCH(int, width);
        showDashboard(size, width);
        QTRY_COMPARE_WITH_TIMEOUT(segmentLabels(), segmentTexts, testsupport::patienceMs);

        QQuickItem *card = host->find("headerCard");
        QCOMPARE(outside(card, host->root()), QString());
        QQuickItem *capsule = host->find("toolbarCapsule");
        QQuickItem *picker = host->find("statusPicker");
        for (QQuickItem *item : {host->find("titleText"), host->find("inProgressText"), capsule,
                                 picker, host->find("settingsButton")})
            QCOMPARE(outside(item, card), QString());
        // The title shrinks to fit beside the toolbar, but keeps most of its size.
        QQuickItem *titleText = host->find("titleText");
        QVERIFY2(titleText->property("contentWidth").toReal() >= 0.7 * titleText->implicitWidth(),
                 qPrintable(describe(titleText)));
        for (QQuickItem *title : {titleText, host->find("inProgressText")}) {
            QCOMPARE(cut(title), QString());
            QVERIFY2(!sceneRect(title).intersects(sceneRect(capsule)), qPrintable(describe(title)));
        }

        const QList<QQuickItem *> names = host->findAll("segmentName");
        QCOMPARE(names.size(), 3);
        // The status picker's labels follow the text size, and are made smaller only where the
        // picker has less room than they need at that size.
        const qreal full = ScaledFont::pointSizeForUnits(12 * scale(size));
        QCOMPARE(picker->property("font").value<QFont>().pointSizeF(), full);
        const qreal shown = names.first()->property("font").value<QFont>().pointSizeF();
        QVERIFY(shown <= full + 0.001);
        if (shown < full)
            QVERIFY(picker->property("naturalWidth").toReal() >
                    picker->property("availableWidth").toReal());
        QCOMPARE(segmentFits(picker, true), QString());
    }

    // Two-, three- and four-digit counts: each segment keeps its label and count on one line,
    // inside the segment, the count whole; the three shrink alike where they must, and only
    // then are the labels shortened, never below a few letters. The header keeps its height
    // whatever the counts.
    void statusPickerFitsAnyCount_data() { addSizesAndWidths(); }
    void statusPickerFitsAnyCount() {
        QFETCH(AppTextSize, size);
        QFETCH(int, width);
        BearDatabase::setDatabasePath(thousandsPath());
        showDashboard(size, width);
        QQuickItem *card = host->find("headerCard");
        QQuickItem *picker = host->find("statusPicker");

        const struct {
            std::optional<QString> beat;
            QStringList texts;
        } cases[] = {
            {"uk-politics", {"Not Started  80", "In Progress  88", "Completed  80"}},
            {"uk-immigration", {"Not Started  808", "In Progress  888", "Completed  800"}},
            {std::nullopt, {"Not Started  8888", "In Progress  8888", "Completed  8808"}},
        };
        qreal headerHeight = -1;
        for (const auto &[beat, texts] : cases) {
            LedeboardModel::shared().setBeatFilter(beat);
            QTRY_COMPARE_WITH_TIMEOUT(segmentLabels(), texts, testsupport::patienceMs);
            QVERIFY(QQuickTest::qWaitForPolish(&host->window(), testsupport::patienceMs));
            const QString what = texts.join(", ");
            QVERIFY2(segmentFits(picker, true).isEmpty(),
                     qPrintable(what + ": " + segmentFits(picker, true)));
            QCOMPARE(outside(picker, card), QString());
            if (headerHeight < 0)
                headerHeight = card->height();
            QVERIFY2(qFuzzyCompare(card->height(), headerHeight),
                     qPrintable(what + ": " + QString::number(card->height()) + " against " +
                                QString::number(headerHeight)));
        }
    }

    // While searching, the summary line takes the picker's place, inside the card; the cards
    // show status, beat and date side by side inside the card.
    void searchResultsFit_data() { addSizesAndWidths(); }
    void searchResultsFit() {
        QFETCH(AppTextSize, size);
        QFETCH(int, width);
        showDashboard(size, width);
        QTRY_COMPARE_WITH_TIMEOUT(segmentLabels(), segmentTexts, testsupport::patienceMs);
        host->controller().showSearch();
        LedeboardModel::shared().setQuery("story");
        QTRY_VERIFY_WITH_TIMEOUT(host->find("resultSummaryText")->isVisible(),
                                 testsupport::patienceMs);
        QCOMPARE(host->find("resultSummaryText")->property("text").toString(),
                 "2496 results across all statuses");
        QVERIFY(QQuickTest::qWaitForPolish(&host->window(), testsupport::patienceMs));

        // The search row slides open.
        QQuickItem *card = host->find("headerCard");
        for (QQuickItem *item : {host->find("searchRow"), host->find("resultSummaryText")})
            QTRY_COMPARE_WITH_TIMEOUT(outside(item, card), QString(), testsupport::patienceMs);
        QCOMPARE(cut(host->find("resultSummaryText")), QString());

        QTRY_VERIFY_WITH_TIMEOUT(!host->findAll("factsRow").isEmpty(), testsupport::patienceMs);
        QVERIFY(QQuickTest::qWaitForPolish(&host->window(), testsupport::patienceMs));
        // A busy machine may still be making some cards' pieces: the checks below read a moment
        // when every shown card is whole.
        QTRY_VERIFY_WITH_TIMEOUT(shownCardsComplete(), testsupport::patienceMs);
        QVERIFY(host->find("statusFact")->isVisible());
        for (QQuickItem *facts : host->findAll("factsRow")) {
            if (!facts->isVisible())
                continue;
            QQuickItem *storyCard = cardOf(facts);
            QQuickItem *menu = findItem(storyCard, "statusMenuButton");
            QQuickItem *title = findItem(storyCard, "cardTitle");
            QCOMPARE(outside(title, storyCard), QString());
            QVERIFY2(!sceneRect(title).intersects(sceneRect(menu)), qPrintable(describe(title)));
            const QList<QQuickItem *> texts = visibleTexts(facts);
            QCOMPARE(texts.size(), 3); // status, beat, date
            for (QQuickItem *text : texts) {
                QCOMPARE(cut(text), QString());
                QCOMPARE(outside(text, storyCard), QString());
                QVERIFY2(!sceneRect(text).intersects(sceneRect(menu)),
                         qPrintable(describe(text) + " meets the menu button"));
            }
        }
    }

    // A search that finds nothing: which list is empty, and the row that starts a story from the
    // search, whole and inside the list.
    void emptySearchFits_data() { addSizesAndWidths(); }
    void emptySearchFits() {
        QFETCH(AppTextSize, size);
        QFETCH(int, width);
        showDashboard(size, width);
        QTRY_COMPARE_WITH_TIMEOUT(segmentLabels(), segmentTexts, testsupport::patienceMs);
        host->controller().showSearch();
        LedeboardModel::shared().setQuery("no such story");
        QQuickItem *row = host->find("newStoryFromEmpty");
        QTRY_VERIFY_WITH_TIMEOUT(row->isVisible(), testsupport::patienceMs);
        QVERIFY(QQuickTest::qWaitForPolish(&host->window(), testsupport::patienceMs));

        QQuickItem *list = host->find("storyList");
        QCOMPARE(outside(row, list), QString());
        const QList<QQuickItem *> texts = {host->find("emptyStateText"),
                                           host->find("newStoryText")};
        QCOMPARE(texts.at(1)->property("text").toString(), "New story “no such story”");
        for (QQuickItem *text : texts) {
            QVERIFY(text->isVisible());
            QCOMPARE(cut(text), QString());
            QCOMPARE(outside(text, list), QString());
        }
    }

    // After a failed read the line saying why wraps beside its button, inside the window.
    void readFailureLineFits_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("popover") << 420;
        QTest::newRow("narrowest window") << 360;
    }
    void readFailureLineFits() {
        QFETCH(int, width);
        const QString garbage = QFileInfo(BearLibrary::defaultPath()).path() + "/garbage.sqlite";
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(QByteArray(8192, 'z')) == 8192);
        file.close();
        showDashboard(AppTextSize::extraLarge, width);
        QTRY_COMPARE_WITH_TIMEOUT(segmentLabels(), segmentTexts, testsupport::patienceMs);
        BearDatabase::setDatabasePath(garbage);
        host->controller().refresh();
        QQuickItem *line = host->find("readFailureLine");
        QTRY_VERIFY_WITH_TIMEOUT(line->isVisible(), testsupport::patienceMs);
        QVERIFY(QQuickTest::qWaitForPolish(&host->window(), testsupport::patienceMs));

        QQuickItem *text = host->find("readFailureText");
        QQuickItem *button = host->find("readFailureTryAgain");
        QCOMPARE(text->property("text").toString(),
                 "Couldn't read Bear's database: file is not a database");
        QCOMPARE(cut(text), QString());
        QVERIFY(text->property("lineCount").toInt() >= 1);
        for (QQuickItem *item : {text, button})
            QCOMPARE(outside(item, host->root()), QString());
        QVERIFY2(!sceneRect(text).intersects(sceneRect(button)), qPrintable(describe(text)));
    }

    // The states shown instead of the list: every line inside the window, whole; the hints
    // wrap.
    void accessStatesFit_data() {
        QTest::addColumn<AppTextSize>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("directoryInstead");
        for (AppTextSize size : allCases<AppTextSize>()) {
            for (int width : {420, 360}) {
                QTest::addRow("not installed, %s, %d wide", qPrintable(rawValue(size)), width)
                    << size << width << false;
                QTest::addRow("access denied, %s, %d wide", qPrintable(rawValue(size)), width)
                    << size << width << true;
            }
        }
    }
    void accessStatesFit() {
        QFETCH(AppTextSize, size);
        QFETCH(int, width);
        QFETCH(bool, directoryInstead);
        const QString blocked = QFileInfo(BearLibrary::defaultPath()).path() + "/blocked";
        BearDatabase::setDatabasePath(blocked + ".missing");
        // The test may run as root, whom no file refuses: the access check stands in for one.
        if (directoryInstead)
            LedeboardModel::shared().setAccessCheck(
                [] { return BearDatabase::Access::accessDenied; });
        const auto realAccess =
            qScopeGuard([] { LedeboardModel::shared().setAccessCheck(BearDatabase::checkAccess); });
        showDashboard(size, width);
        QQuickItem *state = host->find(directoryInstead ? "accessDeniedState" : "welcomeState");
        QTRY_VERIFY_WITH_TIMEOUT(state->isVisible(), testsupport::patienceMs);
        QVERIFY(QQuickTest::qWaitForPolish(&host->window(), testsupport::patienceMs));

        const QList<QQuickItem *> texts = visibleTexts(state);
        QVERIFY(texts.size() >= 4);
        for (QQuickItem *text : texts) {
            // A path too long for the line is elided in the middle, as it should be.
            if (text->property("elide").toInt() != Qt::ElideMiddle)
                QCOMPARE(cut(text), QString());
            QCOMPARE(outside(text, state), QString());
        }
        // The welcome's explanation is long: wrapped, never cut; its buttons fit too.
        if (!directoryInstead) {
            QQuickItem *explanation = host->find("welcomeExplanation");
            QVERIFY(texts.contains(explanation));
            QCOMPARE(explanation->property("wrapMode").toInt(), int(QTextOption::WordWrap));
            QVERIFY(explanation->property("lineCount").toInt() >= 2);
            QCOMPARE(outside(host->find("chooseDatabaseButton"), state), QString());
        }
    }

private:
    void showDashboard(AppTextSize size, int width) {
        AppSettings::shared().setTextSize(size);
        host = std::make_unique<DashboardHost>(QSize(width, 640));
        host->root()->setProperty("settingsAvailable", true);
        QVERIFY(host->show());
        QTRY_VERIFY_WITH_TIMEOUT(!LedeboardModel::shared().isReading(), testsupport::patienceMs);
        QVERIFY(QQuickTest::qWaitForPolish(&host->window(), testsupport::patienceMs));
    }

    // The card holding `item`.
    static QQuickItem *cardOf(QQuickItem *item) {
        while (item && item->property("noteId").toString().isEmpty())
            item = item->parentItem();
        return item;
    }

    // Whether every card whose facts row shows has its title, its menu button and its three
    // facts (status, beat and date).
    bool shownCardsComplete() const {
        const QList<QQuickItem *> rows = host->findAll("factsRow");
        return std::all_of(rows.begin(), rows.end(), [](QQuickItem *facts) {
            QQuickItem *card = cardOf(facts);
            return !facts->isVisible() ||
                   (card && findItem(card, "statusMenuButton") && findItem(card, "cardTitle") &&
                    visibleTexts(facts).size() == 3);
        });
    }

    // What each segment of the status picker shows: its label and its count.
    QStringList segmentLabels() const {
        QStringList texts;
        const QList<QQuickItem *> names = host->findAll("segmentName");
        const QList<QQuickItem *> counts = host->findAll("segmentCount");
        for (qsizetype i = 0; i < std::min(names.size(), counts.size()); ++i) {
            if (names.at(i)->isVisible())
                texts << names.at(i)->property("text").toString() +
                             counts.at(i)->property("text").toString();
        }
        return texts;
    }

    // Empty when every segment of the picker shows its label and count on one line inside it,
    // the count whole and the three in the same font, no smaller than two thirds of the
    // picker's nor than the picker's at the smallest text size; a label may be shortened only
    // where `mayShorten`, and keeps a few letters.
    static QString segmentFits(QQuickItem *picker, bool mayShorten) {
        const QList<QQuickItem *> names = testsupport::findAllItems(picker, "segmentName");
        const QList<QQuickItem *> counts = testsupport::findAllItems(picker, "segmentCount");
        if (names.size() != 3 || counts.size() != 3)
            return QStringLiteral("not three segments");
        const qreal full = picker->property("font").value<QFont>().pointSizeF();
        const QFont shown = names.first()->property("font").value<QFont>();
        const qreal least =
            std::min(full, std::max(full * 2 / 3,
                                    ScaledFont::pointSizeForUnits(12 * scale(AppTextSize::small))));
        if (shown.pointSizeF() < least - 0.01)
            return QStringLiteral("labels shrunk to %1 of %2").arg(shown.pointSizeF()).arg(full);
        const qreal lineHeight = QFontMetricsF(shown).height();
        for (int i = 0; i < 3; ++i) {
            QQuickItem *segment = names.at(i)->parentItem()->parentItem()->parentItem();
            for (QQuickItem *text : {names.at(i), counts.at(i)}) {
                if (text->property("font").value<QFont>() != shown)
                    return describe(text) + " is not in the same font as the others";
                if (text->property("lineCount").toInt() != 1 ||
                    text->property("contentHeight").toReal() > 1.5 * lineHeight)
                    return describe(text) + " is not on one line";
                if (QString why = outside(text, segment); !why.isEmpty())
                    return why;
            }
            if (QString why = cut(counts.at(i)); !why.isEmpty())
                return why;
            if (QString why = outside(segment, picker); !why.isEmpty())
                return why;
            if (sceneRect(names.at(i)).right() > sceneRect(counts.at(i)).left() + tolerance)
                return describe(names.at(i)) + " runs into its count";
            if (names.at(i)->property("truncated").toBool()) {
                if (!mayShorten)
                    return describe(names.at(i)) + " is shortened";
                // Room for at least three letters and the ellipsis.
                const QFontMetricsF metrics(shown);
                const QString name = names.at(i)->property("text").toString();
                if (names.at(i)->width() < metrics.horizontalAdvance(name.left(3) + "…"))
                    return describe(names.at(i)) + " keeps fewer than three letters";
            } else if (QString why = cut(names.at(i)); !why.isEmpty()) {
                return why;
            }
        }
        return {};
    }

    std::unique_ptr<DashboardHost> host;
};

QTEST_MAIN(TextFitsTest)
#include "tst_text_fits.moc"
