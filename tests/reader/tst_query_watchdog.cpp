// The watchdog stops a statement that would never end on its own, and leaves alone one that
// ends before its deadline.

#include "reader/QueryWatchdog.h"

#include <QTest>

#include <sqlite3.h>

namespace {

// Counts for ever: only an interruption ends it.
constexpr const char *endlessSql = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                                   "FROM r) SELECT count(*) FROM r;";
constexpr const char *shortSql = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM "
                                 "r WHERE n < 1000) SELECT count(*) FROM r;";

struct Connection {
    sqlite3 *db = nullptr;
    Connection() { sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr); }
    ~Connection() { sqlite3_close(db); }
};

// The statement's result code, and its one value when it gave a row.
std::pair<int, qint64> stepOnce(sqlite3 *db, const char *sql) {
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return {sqlite3_errcode(db), -1};
    const int result = sqlite3_step(statement);
    const qint64 value = result == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return {result, value};
}

} // namespace

class TestQueryWatchdog : public QObject {
    Q_OBJECT

private slots:
    void interruptsAStatementPastItsDeadline() {
        Connection connection;
        QVERIFY(connection.db);
        const QueryWatchdog watchdog(connection.db, QDeadlineTimer(std::chrono::milliseconds(20)));
        QCOMPARE(stepOnce(connection.db, endlessSql).first, SQLITE_INTERRUPT);
    }

    void leavesAStatementThatEndsInTime() {
        Connection connection;
        QVERIFY(connection.db);
        {
            const QueryWatchdog watchdog(connection.db, QDeadlineTimer::Forever);
            QCOMPARE(stepOnce(connection.db, shortSql), std::make_pair(SQLITE_ROW, qint64(1000)));
        }
        // Gone long before its deadline: it goes at once, without waiting for it.
        {
            const QueryWatchdog watchdog(connection.db, QDeadlineTimer(std::chrono::hours(1)));
            QCOMPARE(stepOnce(connection.db, shortSql).first, SQLITE_ROW);
        }
        QCOMPARE(stepOnce(connection.db, shortSql), std::make_pair(SQLITE_ROW, qint64(1000)));
    }
};

QTEST_GUILESS_MAIN(TestQueryWatchdog)
#include "tst_query_watchdog.moc"
