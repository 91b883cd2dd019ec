#pragma once

// How long a test waits for something that must happen (a frame, a polish, a window shown, a
// read on a worker thread) before it gives up. Each wait ends as soon as its condition holds, so
// the limit costs nothing when things work; it only has to be far beyond what the slowest
// machine needs, busy with other work and running under the sanitizers.
namespace testsupport {

inline constexpr int patienceMs = 60000;

} // namespace testsupport
