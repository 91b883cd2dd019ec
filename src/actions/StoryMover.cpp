/*
 * Carries a story's change of status through two asynchronous steps on the model, reading the
 * note's text and handing over the URL, and words the result. A single MoveOutcome is filled in
 * along the way and reaches the caller once, through `tell`. The list is changed before the
 * hand-over, so a failed one has a shown move to take back.
 */
#include "actions/StoryMover.h"

#include "bear/BearService.h"
#include "store/LedeboardModel.h"
#include "story/StoryRules.h"

#include <QPointer>

QString MoveOutcome::text() const {
    switch (result) {
    case Result::nothingToMove:
        return {};
    case Result::refused:
        return refusal == MoveRefusal::tagGone
                   ? QStringLiteral("Couldn't move \u201c%1\u201d: the note no longer holds the "
                                    "tag %2, so nothing was sent to Bear.")
                         .arg(title, tag(from))
                   : QStringLiteral("Couldn't move \u201c%1\u201d: its current text could not "
                                    "be read, so nothing was sent to Bear.")
                         .arg(title);
    case Result::notReached:
        // `sent` is dereferenced unchecked: a notReached outcome must carry it, as the hand-over
        // callback in `move` ensures.
        return BearService::sendFailureText(*sent);
    case Result::moved:
        // Both values go in with one `arg` call, so a title that itself holds "%2" is shown as it
        // is.
        return QStringLiteral("Moved \u201c%1\u201d to %2").arg(title, label(to));
    }
    return {};
}

std::variant<QUrl, MoveRefusal> StoryMover::request(const StoryNote &story, Status status,
                                                    const std::optional<QString> &currentText) {
    if (!currentText)
        return MoveRefusal::textUnreadable;
    if (const std::optional<QUrl> url = BearService::changeStatusUrl(story, status, currentText))
        return *url;
    return MoveRefusal::tagGone;
}

void StoryMover::move(const QString &id, Status status, QObject *context, Done done) {
    // The QPointer turns null when the context is destroyed, so `done` is then dropped; a null
    // context never hears anything either.
    const auto tell = [context = QPointer(context),
                       done = std::move(done)](const MoveOutcome &outcome) {
        if (context)
            done(outcome);
    };
    const std::optional<StoryNote> story = m_model.noteWithId(id);
    // Here `done` runs before `move` returns, with a default outcome whose id is empty.
    if (!story || story->status == status) {
        tell({});
        return;
    }
    LedeboardModel *const model = &m_model;
    // The model outlives every dashboard: what follows needs only the model, whoever asked.
    model->requestNoteText(story->id, model, [model, id, status, tell](const auto &text) {
        // The list may have changed while the text was read.
        const std::optional<StoryNote> story = model->noteWithId(id);
        if (!story || story->status == status) {
            tell({});
            return;
        }
        MoveOutcome outcome;
        outcome.id = story->id;
        outcome.title = story->title;
        // Taken from the story as looked up again, so an undo returns it to the status it had just
        // before the request.
        outcome.from = story->status;
        outcome.to = status;
        const std::variant<QUrl, MoveRefusal> request = StoryMover::request(*story, status, text);
        if (const auto *refusal = std::get_if<MoveRefusal>(&request)) {
            outcome.result = MoveOutcome::Result::refused;
            outcome.refusal = *refusal;
            tell(outcome);
            return;
        }
        model->showMove(outcome.id, status);
        model->handOver(std::get<QUrl>(request), [model, outcome, tell](const auto &sent) mutable {
            outcome.sent = sent;
            if (sent.handedOver()) {
                outcome.result = MoveOutcome::Result::moved;
                model->scheduleRefresh();
            } else {
                outcome.result = MoveOutcome::Result::notReached;
                model->takeBackMove(outcome.id, outcome.to, outcome.from);
            }
            tell(outcome);
        });
    });
}

void StoryMover::undo(const MoveOutcome &moved, QObject *context, Done done) {
    // An undo passes the same checks as any move, so it too can be refused or find nothing to
    // move.
    move(moved.id, moved.from, context, std::move(done));
}
