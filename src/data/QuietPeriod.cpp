/*
 * Wraps a single-shot QTimer: starting it while it runs begins the full interval again, so only an
 * undisturbed wait reaches the signal.
 */
#include "data/QuietPeriod.h"

QuietPeriod::QuietPeriod(std::chrono::milliseconds length, QObject *parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(length);
    connect(&m_timer, &QTimer::timeout, this, &QuietPeriod::elapsed);
}

void QuietPeriod::restart() {
    m_timer.start();
}

void QuietPeriod::stop() {
    m_timer.stop();
}
