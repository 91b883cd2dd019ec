#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

// Waits until nothing has happened for a while, but never longer than a maximum: every restart
// starts the quiet wait again from now, without moving the end past `maximum` after the first
// restart of the wait, and `elapsed` is emitted once the wait runs out. Tests stand in for it
// to decide when it runs out, or give it a clock of their own.
class QuietPeriod : public QObject {
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    QuietPeriod(std::chrono::milliseconds length, std::chrono::milliseconds maximum,
                QObject *parent = nullptr);
    QuietPeriod(std::chrono::milliseconds length, std::chrono::milliseconds maximum, Now now,
                QObject *parent = nullptr);

    virtual void restart();
    virtual void stop();
    // How long from the last restart until the wait runs out; none while not waiting.
    std::optional<std::chrono::milliseconds> remaining() const;

signals:
    void elapsed();

private:
    std::chrono::milliseconds m_length;
    std::chrono::milliseconds m_maximum;
    Now m_now;
    // When the first restart of the running wait came.
    std::optional<Clock::time_point> m_waitStarted;
    QTimer m_timer;
};
