#pragma once

#include <QtGlobal>

#include <functional>

// Runs `work(part)` once for each part in [0, parts), on the calling thread and on the few
// threads kept for this, and returns when every part is done. Parts are handed out one at a
// time, so the calling thread does them all when no other thread is free. `work` must be safe
// to run on several threads at once, for different parts.
void runParts(qsizetype parts, const std::function<void(qsizetype)> &work);
