#pragma once

#include <QString>

// Writes a Bear-shaped library of a reporter's stories (every status, several beats, one note
// that is not a story) at `path`. False when it cannot be written.
bool writeSampleLibrary(const QString &path);

// Writes a library with three-digit counts in every status (104 not started, 128 in progress,
// 316 completed), its stories spread over several beats. False when it cannot be written.
bool writeBusyLibrary(const QString &path);

// Writes a library with four-digit counts in every status (9104 not started, 9128 in progress,
// 9316 completed), its stories spread over several beats. False when it cannot be written.
bool writeThousandsLibrary(const QString &path);
