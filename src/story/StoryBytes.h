#pragma once

#include "story/StoryNote.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// The status and beat rules (detectStatus, parseBeat) answered from a note's stored UTF-8 bytes,
// so that a read need not decode every note's text. The tags are ASCII, and where the bytes
// around an occurrence are ASCII too, the bytes alone say whether it is a whole run of
// characters; only the beat's own line is decoded. When a tag touches a byte above ASCII, the
// answer is left to the rules over the decoded text.
struct StoryFromBytes {
    enum class Decided : std::uint8_t { noStory, story, undecided };
    Decided decided = Decided::undecided;
    Status status = Status::notStarted;
    std::optional<QString> beat;
};

StoryFromBytes storyFromBytes(QByteArrayView utf8);
