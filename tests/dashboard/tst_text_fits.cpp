// Text fits at every text size, in the popover's width (420) and at the dashboard window's
// narrowest (360), with three-digit counts in every status: no text is cut or runs past the
// edge of what holds it, and no control leaves its card.

#include "DashboardHost.h"

#include "dashboard/DashboardController.h"
#include "data/BearDatabase.h"
#include "data/LedeboardModel.h"
#include "settings/AppSettings.h"
#include "support/BearLibrary.h"
#include "support/Patience.h"
#include "support/QuickItems.h"
#include "ui/ScaledFont.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <QTextOption>
#include <QtQuickTest/quicktest.h>

using testsupport::BearLibrary;
using testsupport::findItem;
using testsupport::note;

namespace {

// How far a painted edge may pass another: the antialiased half pixel.
constexpr qreal tolerance = 0.5;

QRectF sceneRect(const QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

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
    void initTestCase() { writeBusyLibrary(); }

    void init() {
        QTRY_VERIFY_WITH_TIMEOUT(!LedeboardModel::shared().isReading(), testsupport::patienceMs);
        BearDatabase::setDatabasePath(BearLibrary::defaultPath());
        LedeboardModel::shared().setQuery(QString());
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

        const QList<QQuickItem *> labels = host->findAll("segmentText");
        QCOMPARE(labels.size(), 3);
        for (QQuickItem *label : labels) {
            // The status picker's labels follow the text size.
            QCOMPARE(label->property("font").value<QFont>().pointSizeF(),
                     ScaledFont::pointSizeForUnits(12 * scale(size)));
            QCOMPARE(cut(label), QString());
            QCOMPARE(outside(label, label->parentItem()), QString()); // inside its segment
            QCOMPARE(outside(label->parentItem(), picker), QString());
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

    QStringList segmentLabels() const {
        QStringList texts;
        for (QQuickItem *label : host->findAll("segmentText"))
            texts << label->property("text").toString();
        return texts;
    }

    std::unique_ptr<DashboardHost> host;
};

QTEST_MAIN(TextFitsTest)
#include "tst_text_fits.moc"
