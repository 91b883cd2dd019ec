#pragma once

#include "ui/Notice.h"

#include <functional>
#include <memory>
#include <utility>

namespace testsupport {

// A notice's countdown that runs out only when the test says so.
class ManualNoticeTimer : public NoticeTimer {
public:
    // Gives `notice` a countdown of this kind; the notice owns it.
    static ManualNoticeTimer *installIn(Notice &notice) {
        auto timer = std::make_unique<ManualNoticeTimer>();
        ManualNoticeTimer *installed = timer.get();
        notice.setTimer(std::move(timer));
        return installed;
    }

    void start(int ms, std::function<void()> expired) override {
        m_durationMs = ms;
        m_expired = std::move(expired);
        m_running = true;
    }
    void stop() override { m_running = false; }

    bool isRunning() const { return m_running; }
    int durationMs() const { return m_durationMs; }
    // As if the notice's time had passed.
    void runOut() {
        if (!m_running)
            return;
        m_running = false;
        const std::function<void()> expired = m_expired;
        expired();
    }

private:
    bool m_running = false;
    int m_durationMs = 0;
    std::function<void()> m_expired;
};

} // namespace testsupport
