// Stands in for Bear editing its library while Ledeboard reads it.
//
//   bear_writer DATABASE CHECKPOINT_EVERY MAX_PAUSE_US
//
// Opens the WAL-mode library at DATABASE and, until its standard input closes, commits one
// generation after another: each commit sets the text of every note to carry the generation's
// number ("Generation N #stories/in-progress" and a filler whose length changes with N, so that
// rows move between pages), then prints "committed N". Every CHECKPOINT_EVERY commits it
// checkpoints with TRUNCATE, which writes the log back into the database file and empties the
// log. Between commits it waits up to MAX_PAUSE_US microseconds, a different time each round.
// It prints "ready" once the library is open and exits 0 when its input closes, 1 on a failure.

#include <sqlite3.h>

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool run(sqlite3 *db, const char *sql) {
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "bear_writer: %s: %s\n", sql, message ? message : "");
    sqlite3_free(message);
    return false;
}

// Every note's text and modification date for generation `generation`, in one transaction.
bool commitGeneration(sqlite3 *db, sqlite3_stmt *update, long generation) {
    if (!run(db, "BEGIN IMMEDIATE"))
        return false;
    sqlite3_bind_int64(update, 1, generation);
    sqlite3_bind_int64(update, 2, (generation * 37) % 900);
    const bool updated = sqlite3_step(update) == SQLITE_DONE;
    sqlite3_reset(update);
    if (!updated) {
        std::fprintf(stderr, "bear_writer: update: %s\n", sqlite3_errmsg(db));
        run(db, "ROLLBACK");
        return false;
    }
    return run(db, "COMMIT");
}

// Waits `microseconds` or until standard input closes; false when it has closed.
bool pauseUnlessInputClosed(long microseconds) {
    pollfd input{0, POLLIN, 0};
    const timespec pause{0, microseconds * 1000};
    return ::ppoll(&input, 1, &pause, nullptr) == 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bear_writer DATABASE CHECKPOINT_EVERY MAX_PAUSE_US\n");
        return 2;
    }
    const long checkpointEvery = std::strtol(argv[2], nullptr, 10);
    const long maxPause = std::strtol(argv[3], nullptr, 10);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        !run(db, "PRAGMA journal_mode=WAL") || !run(db, "PRAGMA wal_autocheckpoint=0") ||
        !run(db, "PRAGMA busy_timeout=10000")) {
        sqlite3_close(db);
        return 1;
    }
    sqlite3_stmt *update = nullptr;
    if (sqlite3_prepare_v2(db,
                           "UPDATE ZSFNOTE SET ZTEXT = 'Generation ' || ?1 || "
                           "' #stories/in-progress' || char(10) || printf('%.*c', (?2 + Z_PK * "
                           "101) % 900, 'x'), ZMODIFICATIONDATE = ?1, Z_OPT = Z_OPT + 1",
                           -1, &update, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bear_writer: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    bool ok = true;
    for (long generation = 1; ok; ++generation) {
        ok = commitGeneration(db, update, generation);
        if (!ok)
            break;
        std::printf("committed %ld\n", generation);
        std::fflush(stdout);
        if (checkpointEvery > 0 && generation % checkpointEvery == 0)
            ok = run(db, "PRAGMA wal_checkpoint(TRUNCATE)");
        const long pause = maxPause > 0 ? (generation * 7919) % maxPause : 0;
        if (!pauseUnlessInputClosed(pause))
            break;
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
    return ok ? 0 : 1;
}
