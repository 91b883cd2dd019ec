// Stands in for Bear caught in the middle of a transaction that has not been committed.
//
//   held_writer DATABASE JOURNAL_MODE
//
// Opens the library at DATABASE in the given journal mode ("delete", "truncate", "persist",
// "memory", "off" or "wal") with a page cache of a few pages, begins a transaction and rewrites
// every note's text to start with "UNCOMMITD" and to grow, so that the cache spills: in the
// rollback modes the new pages go into the database file itself, with the old ones in the
// journal (or nowhere, for "memory" and "off"); in WAL mode they go into the log. It prints
// "held" once the rewritten pages are out of its cache and keeps the transaction open until its
// standard input closes; then it rolls back and exits 0 (1 on a failure).

#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace {

bool run(sqlite3 *db, const std::string &sql) {
    char *message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "held_writer: %s: %s\n", sql.c_str(), message ? message : "");
    sqlite3_free(message);
    return false;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: held_writer DATABASE JOURNAL_MODE\n");
        return 2;
    }
    const std::string mode = argv[2];
    sqlite3 *db = nullptr;
    const bool held = sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                      run(db, "PRAGMA journal_mode=" + mode) && run(db, "PRAGMA cache_size=4") &&
                      run(db, "PRAGMA cache_spill=1") && run(db, "BEGIN EXCLUSIVE") &&
                      run(db, "UPDATE ZSFNOTE SET ZTEXT = 'UNCOMMITD #stories/completed ' || "
                              "printf('%.*c', 6000, 'u')");
    if (!held) {
        sqlite3_close(db);
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    const bool rolledBack = run(db, "ROLLBACK");
    sqlite3_close(db);
    return rolledBack ? 0 : 1;
}
