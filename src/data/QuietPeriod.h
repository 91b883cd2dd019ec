#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// Waits until nothing has happened for a while: every restart starts the wait again from now,
// and `elapsed` is emitted once the wait runs out. Tests stand in for it to decide when it runs
// out.
class QuietPeriod : public QObject {
    Q_OBJECT

public:
    explicit QuietPeriod(std::chrono::milliseconds length, QObject *parent = nullptr);

    virtual void restart();
    virtual void stop();

signals:
    void elapsed();

private:
    QTimer m_timer;
};
