// How long one read may take, as the environment sets it for a process.

#include "reader/ReadBudget.h"

#include <QTest>

using Budget = std::optional<std::chrono::milliseconds>;
// The test table keeps each expected value in a QVariant, so addColumn and QFETCH need this type
// registered as a metatype. An empty Budget means the text gave no valid limit.
Q_DECLARE_METATYPE(Budget)

class TestReadBudget : public QObject {
    Q_OBJECT

private slots:
    void fromText_data() {
        using std::chrono::milliseconds;
        QTest::addColumn<QString>("text");
        QTest::addColumn<Budget>("budget");
        QTest::newRow("whole seconds") << "30" << Budget(milliseconds(30000));
        QTest::newRow("with decimals") << "2.5" << Budget(milliseconds(2500));
        // 0.0004 seconds is 0.4 ms, which rounds to 0: the result is a budget of zero, not an
        // empty one.
        QTest::newRow("below a millisecond rounds") << "0.0004" << Budget(milliseconds(0));
        QTest::newRow("zero: every read stops") << "0" << Budget(milliseconds(0));
        QTest::newRow("spaces around") << " 12 " << Budget(milliseconds(12000));
        // The upper bound itself is accepted: 365 days of 86400 seconds. One second more is
        // refused by a row below.
        QTest::newRow("a year") << "31536000" << Budget(milliseconds(31536000000));
        QTest::newRow("none") << "none" << Budget(readbudget::unlimited);
        QTest::newRow("none with spaces") << "  none\n" << Budget(readbudget::unlimited);
        QTest::newRow("unset or empty") << "" << Budget();
        QTest::newRow("negative") << "-1" << Budget();
        QTest::newRow("past a year") << "31536001" << Budget();
        QTest::newRow("a unit") << "10s" << Budget();
        QTest::newRow("another word") << "unlimited" << Budget();
        QTest::newRow("None capitalised") << "None" << Budget();
        QTest::newRow("infinity") << "inf" << Budget();
        QTest::newRow("not a number") << "nan" << Budget();
        QTest::newRow("a decimal comma") << "2,5" << Budget();
        // These are the digits 3 and 0 in another script; a parser that took them as digits would
        // give 30 seconds.
        QTest::newRow("Arabic-Indic digits") << "\u0663\u0660" << Budget();
    }
    void fromText() {
        QFETCH(QString, text);
        QFETCH(Budget, budget);
        QCOMPARE(readbudget::fromText(text), budget);
    }

    // The variable as the test runner sets it: no limit for any read in the tests.
    void fromEnvironment() {
        // The order counts, since these steps share the process environment: the runner's value
        // has to be checked before qputenv replaces it. The variable stays unset afterwards.
        QCOMPARE(qEnvironmentVariable(readbudget::variable), QStringLiteral("none"));
        QCOMPARE(readbudget::fromEnvironment(), Budget(readbudget::unlimited));
        qputenv(readbudget::variable, "45");
        QCOMPARE(readbudget::fromEnvironment(), Budget(std::chrono::milliseconds(45000)));
        qunsetenv(readbudget::variable);
        QCOMPARE(readbudget::fromEnvironment(), Budget());
    }
};

QTEST_GUILESS_MAIN(TestReadBudget)
#include "tst_read_budget.moc"
