#pragma once

#include "story/StoryNote.h"

#include <QString>

#include <optional>

// A new story as a search suggests it: the slug typed, the status tab the dashboard shows and
// the beat it is filtered by, for the capture panel to start from.
struct NewStoryDraft {
    QString slug;
    Status status = Status::inProgress;
    std::optional<QString> beat;
};
