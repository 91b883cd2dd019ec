/*
 * Holds one message at a time, with an optional action, and clears it after a while. Posting
 * replaces the state and restarts the timer; its expiry and runAction both go through dismiss, so
 * the state is cleared and announced in one place.
 */
#include "ui/Notice.h"

#include <QTimer>

namespace {

class QtNoticeTimer : public NoticeTimer {
public:
    QtNoticeTimer() {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_expired)
                m_expired();
        });
    }
    void start(int ms, std::function<void()> expired) override {
        m_expired = std::move(expired);
        m_timer.start(ms);
    }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
    std::function<void()> m_expired;
};

} // namespace

Notice::Notice(QObject *parent) : QObject(parent), m_timer(std::make_unique<QtNoticeTimer>()) {}

Notice::~Notice() = default;

void Notice::post(const QString &text, int durationMs) {
    postWithAction(text, QString(), {}, durationMs);
}

void Notice::postWithAction(const QString &text, const QString &actionLabel,
                            std::function<void()> action, int durationMs) {
    m_text = text;
    // A label without an action is dropped, so that no button is offered that would do nothing.
    m_actionLabel = action ? actionLabel : QString();
    m_action = std::move(action);
    m_timer->start(durationMs, [this] { dismiss(); });
    emit changed();
}

void Notice::dismiss() {
    m_timer->stop();
    m_text.clear();
    m_actionLabel.clear();
    m_action = nullptr;
    emit changed();
}

void Notice::runAction() {
    // Taken out first because dismiss clears m_action. It runs last, so a notice that the action
    // posts is not wiped.
    const std::function<void()> action = std::move(m_action);
    dismiss();
    if (action)
        action();
}

void Notice::setTimer(std::unique_ptr<NoticeTimer> timer) {
    // A countdown under way is not carried over; the new timer, which must not be null, starts
    // with the next post.
    m_timer->stop();
    m_timer = std::move(timer);
}
