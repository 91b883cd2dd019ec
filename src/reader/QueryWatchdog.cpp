/*
 * Runs a thread that sleeps until the destructor stops it or the deadline passes.
 */
#include "reader/QueryWatchdog.h"

#include <sqlite3.h>

#include <chrono>

// m_thread is declared last, so the mutex, condition and flag exist before watch() uses them.
QueryWatchdog::QueryWatchdog(sqlite3 *db, QDeadlineTimer deadline)
    : m_thread([this, db, deadline] { watch(db, deadline); }) {}

QueryWatchdog::~QueryWatchdog() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_stopped.notify_one();
    m_thread.join();
}

void QueryWatchdog::watch(sqlite3 *db, QDeadlineTimer deadline) {
    std::unique_lock lock(m_mutex);
    if (deadline.isForever()) {
        m_stopped.wait(lock, [this] { return m_stop; });
        return;
    }
    const auto until = std::chrono::steady_clock::now() + deadline.remainingTimeAsDuration();
    // False means the deadline passed with m_stop still unset.
    if (!m_stopped.wait_until(lock, until, [this] { return m_stop; }))
        sqlite3_interrupt(db);
}
