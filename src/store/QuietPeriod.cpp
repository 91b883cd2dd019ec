/*
 * Runs one single-shot timer, whose end each restart computes afresh from the clock and from
 * m_waitStarted, the start of the wait.
 */
#include "store/QuietPeriod.h"

#include <algorithm>

QuietPeriod::QuietPeriod(std::chrono::milliseconds length, std::chrono::milliseconds maximum,
                         QObject *parent)
    : QuietPeriod(length, maximum, &Clock::now, parent) {}

QuietPeriod::QuietPeriod(std::chrono::milliseconds length, std::chrono::milliseconds maximum,
                         Now now, QObject *parent)
    : QObject(parent), m_length(length), m_maximum(maximum), m_now(std::move(now)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Reset before emitting, so that a restart from a connected slot begins a new wait.
        m_waitStarted.reset();
        emit elapsed();
    });
}

void QuietPeriod::restart() {
    const Clock::time_point now = m_now();
    if (!m_waitStarted)
        m_waitStarted = now;
    // With length 100 ms and maximum 250 ms, restarts at 0, 90 and 180 end at 100, 190 and 250.
    const Clock::time_point end = std::min(now + m_length, *m_waitStarted + m_maximum);
    // The end may already have passed; zero keeps the interval from going negative.
    m_timer.start(std::max(std::chrono::duration_cast<std::chrono::milliseconds>(end - now),
                           std::chrono::milliseconds(0)));
}

void QuietPeriod::stop() {
    m_timer.stop();
    m_waitStarted.reset();
}

std::optional<std::chrono::milliseconds> QuietPeriod::remaining() const {
    if (!m_waitStarted)
        return std::nullopt;
    return std::chrono::milliseconds(m_timer.interval());
}
