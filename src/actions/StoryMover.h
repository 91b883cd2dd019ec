#pragma once

#include "platform/UrlOpener.h"
#include "story/StoryNote.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

class LedeboardModel;

// Why a move sends nothing to Bear, though the story is there and of another status.
enum class MoveRefusal {
    // The note's current text could not be read.
    textUnreadable,
    // The note no longer holds the tag of the status it is listed with.
    tagGone,
};

// What came of a move.
struct MoveOutcome {
    enum class Result {
        // No such story, or it already has that status: nothing was asked of Bear.
        nothingToMove,
        // Nothing was sent (`refusal` says why); the list is as it was.
        refused,
        // The request did not reach Bear (`sent` says why); the story is back where it was.
        notReached,
        // Bear has the request; the list shows the move, and a refresh follows.
        moved,
    };
    Result result = Result::nothingToMove;
    QString id;
    QString title;
    Status from = Status::notStarted;
    Status to = Status::notStarted;
    std::optional<MoveRefusal> refusal;
    std::optional<platform::UrlOpenResult> sent;

    // The one line a person is shown: "Moved “…” to …", or why the story did not move; empty
    // when there was nothing to move.
    QString text() const;
};

// A story's move to another status, from the request to what came of it: the note's current
// text read on the model's sending thread, the request that rewrites its status tag, the list
// showing the move at once, the request handed to the system, the story put back when the
// request did not reach Bear or the refresh that follows when it did, the line that tells the
// user, and the move back that undoes it.
class StoryMover {
public:
    using Done = std::function<void(const MoveOutcome &outcome)>;

    explicit StoryMover(LedeboardModel &model) : m_model(model) {}

    // Moves the story with this identifier to `status` without waiting on this thread; `done`
    // hears what came of it, unless `context` is gone by then (the move is made all the same).
    void move(const QString &id, Status status, QObject *context, Done done);
    // Moves the story of a move that reached Bear back to where it was.
    void undo(const MoveOutcome &moved, QObject *context, Done done);

    // The request that moves `story` to `status`, whose text Bear stores now is `currentText`
    // (none when it could not be read), or why there is none. The story's status is not
    // `status`.
    static std::variant<QUrl, MoveRefusal> request(const StoryNote &story, Status status,
                                                   const std::optional<QString> &currentText);

private:
    LedeboardModel &m_model;
};
