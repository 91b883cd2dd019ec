#pragma once

#include <QDeadlineTimer>

#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

// Interrupts every statement of a connection once a deadline has passed, from a thread of its
// own. A progress handler stops a query only between steps of SQLite's machine; this also stops
// one that spends long inside a single step. It must go before the connection is closed.
class QueryWatchdog {
public:
    QueryWatchdog(sqlite3 *db, QDeadlineTimer deadline);
    ~QueryWatchdog();
    QueryWatchdog(const QueryWatchdog &) = delete;
    QueryWatchdog &operator=(const QueryWatchdog &) = delete;

private:
    void watch(sqlite3 *db, QDeadlineTimer deadline);

    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::thread m_thread;
};
