// The dashboard as a screen reader meets it: the accessible tree of the window, walked through
// Qt's accessibility interfaces (the ones AT-SPI reads on Linux).

#include "DashboardHost.h"

#include "store/LedeboardModel.h"
#include "support/BearLibrary.h"

#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <functional>

using testsupport::BearLibrary;
using testsupport::note;

// Lets a role be held in a QVariant, which a test data column needs. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

// Role and name are copied out, so the tests hold no pointers to interfaces, which Qt owns.
struct Node {
    QAccessible::Role role;
    QString name;
};

// Every interface below `interface` that is on screen, depth first.
void walk(QAccessibleInterface *interface, QList<Node> &nodes, int depth = 0) {
    // The depth limit ends a branch that leads back to itself. The window is level 0 and level 64
    // is the last one taken.
    if (!interface || depth > 64)
        return;
    // An invisible interface is only left out itself; its children are still walked and judged by
    // their own state.
    if (!interface->state().invisible)
        nodes << Node{interface->role(), interface->text(QAccessible::Name)};
    for (int index = 0; index < interface->childCount(); ++index)
        walk(interface->child(index), nodes, depth + 1);
}

// Roles a person acts on or reads as one thing: each needs a name.
bool needsName(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::RadioButton:
    case QAccessible::CheckBox:
    case QAccessible::PageTab:
    case QAccessible::EditableText:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
        return true;
    // Other roles, such as plain text and groupings, may go without a name.
    default:
        return false;
    }
}

} // namespace

// Both tests share the one window made in initTestCase. They only read its tree, so neither
// changes what the other sees.
class DashboardAccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // As an assistive technology does: controls build their accessible parts only then.
        QAccessible::setActive(true);
        QDir().mkpath(QFileInfo(BearLibrary::defaultPath()).path());
        BearLibrary library;
        // Two stories in progress, one not started and none completed give the tab names "In
        // Progress 2", "Not Started 1" and "Completed 0". Only P1 has a beat, for the card name
        // that ends in one.
        library.insertNote(note("P1", "Budget vote",
                                "# Budget vote\n#stories/in-progress #beats/uk-politics", 600));
        library.insertNote(
            note("P2", "Кремль отвечает", "# Кремль отвечает\n#stories/in-progress", 500));
        library.insertNote(
            note("N1", "Defence review", "# Defence review\n#stories/not-started", 400));
        // Closed before the dashboard exists, so its first read finds all three notes.
        library.close();
        host = std::make_unique<DashboardHost>();
        QVERIFY(host->root());
        QVERIFY(host->show());
        QTRY_VERIFY_WITH_TIMEOUT(!LedeboardModel::shared().isReading(), 10000);
        // The end of the read does not yet mean that the list has made its cards. Two are
        // expected, because only the stories in progress are on show.
        QTRY_COMPARE(host->findAll("cardTitle").size(), 2);
    }
    void cleanupTestCase() { host.reset(); }

    // Nothing a person can act on is left without a name.
    void everyControlHasAName() {
        QList<Node> nodes;
        walk(QAccessible::queryAccessibleInterface(&host->window()), nodes);
        QStringList unnamed;
        int controls = 0;
        for (const Node &node : nodes) {
            if (!needsName(node.role))
                continue;
            ++controls;
            // A name of nothing but blanks counts as missing. The role is given in hexadecimal, as
            // Qt lists its values: a Button is 2b.
            if (node.name.trimmed().isEmpty())
                unnamed << QString::number(node.role, 16);
        }
        QCOMPARE(unnamed, QStringList());
        // An empty tree would have no unnamed controls either; the minimum keeps that from
        // passing.
        QVERIFY2(controls >= 10, qPrintable(QString::number(controls)));
    }

    // The controls and cards a screen reader announces, each with its role.
    void theTreeHoldsTheNamedControls_data() {
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("new story") << QAccessible::Button << "New Story";
        QTest::newRow("search") << QAccessible::Button << "Search";
        // Roles are compared exactly, so a ButtonMenu of this name would not do.
        QTest::newRow("beat menu") << QAccessible::Button << "Filter by beat";
        QTest::newRow("tab not started") << QAccessible::Button << "Not Started 1";
        QTest::newRow("tab in progress") << QAccessible::Button << "In Progress 2";
        QTest::newRow("tab completed") << QAccessible::Button << "Completed 0";
        // A card is read as one item: title, status and then the beat, with the tag uk-politics
        // spoken as "UK-Politics". Without a beat the name ends at the status.
        QTest::newRow("card with a beat")
            << QAccessible::ListItem << "Budget vote, In Progress, UK-Politics";
        QTest::newRow("card in Cyrillic, no beat")
            << QAccessible::ListItem << "Кремль отвечает, In Progress";
        // Each card may have one of these; a single match is enough for the row.
        QTest::newRow("a card's status menu") << QAccessible::Button << "Change status";
        QTest::newRow("a card's title opens it") << QAccessible::Button << "Open in Bear";
    }
    void theTreeHoldsTheNamedControls() {
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        QList<Node> nodes;
        walk(QAccessible::queryAccessibleInterface(&host->window()), nodes);
        QStringList seen;
        bool found = false;
        for (const Node &node : nodes) {
            // Gathered only for the failure message, which then shows what the tree held in place
            // of the expected control.
            if (needsName(node.role))
                seen << node.name + u' ' + QString::number(node.role, 16);
            found = found || (node.role == role && node.name == name);
        }
        QVERIFY2(found, qPrintable(seen.join(QStringLiteral(" | "))));
    }

private:
    // A pointer, so that the window can be made after accessibility is switched on and the library
    // is written.
    std::unique_ptr<DashboardHost> host;
};

QTEST_MAIN(DashboardAccessibilityTest)
#include "tst_dashboard_accessibility.moc"
