#pragma once

#include "story/StoryNote.h"
#include "story/StoryRules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace testsupport {

// A story as a read of Bear's library makes it: its status from the tag in its text, not
// started when the text has none.
inline StoryNote story(const QString &id, const QString &title, const NoteText &text,
                       double modified = 1, std::optional<QString> beat = std::nullopt) {
    return {id,
            title,
            text,
            modified,
            detectStatus(text.toString()).value_or(Status::notStarted),
            std::move(beat)};
}

// A story of the given status, whatever its text holds.
inline StoryNote story(const QString &id, const QString &title, Status status,
                       std::optional<QString> beat = std::nullopt, double modified = 0,
                       const NoteText &text = {}) {
    return {id, title, text, modified, status, std::move(beat)};
}

// The identifiers of `stories`, in their order.
inline QStringList ids(const QList<StoryNote> &stories) {
    QStringList result;
    for (const StoryNote &story : stories)
        result.append(story.id);
    return result;
}

} // namespace testsupport
