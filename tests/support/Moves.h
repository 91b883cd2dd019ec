#pragma once

#include "actions/StoryMover.h"
#include "store/LedeboardModel.h"
#include "support/Patience.h"

#include <QObject>
#include <QTest>

#include <optional>

namespace testsupport {

// Moves the story as the dashboard does and waits for what came of it; none when nothing came
// within the tests' patience.
inline std::optional<MoveOutcome> moveAndWait(LedeboardModel &model, const QString &id,
                                              Status status) {
    StoryMover mover(model);
    QObject context;
    std::optional<MoveOutcome> outcome;
    mover.move(id, status, &context, [&outcome](const MoveOutcome &came) { outcome = came; });
    if (!QTest::qWaitFor([&outcome] { return outcome.has_value(); }, patienceMs))
        return std::nullopt;
    return outcome;
}

} // namespace testsupport
