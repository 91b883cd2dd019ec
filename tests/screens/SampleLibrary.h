#pragma once

#include <QString>

// Writes a Bear-shaped library of a reporter's stories (every status, several beats, one note
// that is not a story) at `path`. False when it cannot be written.
bool writeSampleLibrary(const QString &path);
