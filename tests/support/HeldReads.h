#pragma once

#include "store/LedeboardModel.h"

#include <QList>
#include <QSemaphore>
#include <QString>

#include <atomic>
#include <memory>

namespace testsupport {

// Reads of the stories that the test lets complete one by one: each read counts itself as
// started, waits for a permit, then gives the next of the answers. Declared after the model, it
// lets every read complete when it goes, so that a failing test does not leave the model waiting.
class HeldReads {
public:
    explicit HeldReads(LedeboardModel &model, QList<ReadResult<QList<StoryNote>>> answers)
        : m_state(std::make_shared<State>()) {
        m_state->answers = std::move(answers);
        model.setStoryReader([state = m_state] {
            const int index = state->started++;
            state->permits.acquire();
            return state->answers.value(index, ReadFailure{QStringLiteral("no answer prepared")});
        });
    }
    ~HeldReads() { m_state->permits.release(1000); }
    HeldReads(const HeldReads &) = delete;
    HeldReads &operator=(const HeldReads &) = delete;

    int started() const { return m_state->started; }
    void complete(int count = 1) { m_state->permits.release(count); }

private:
    struct State {
        QList<ReadResult<QList<StoryNote>>> answers;
        std::atomic<int> started = 0;
        QSemaphore permits;
    };
    std::shared_ptr<State> m_state;
};

} // namespace testsupport
