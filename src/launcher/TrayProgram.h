#pragma once

namespace launcher {

// Replaces this process with the tray program, given the very same arguments, so that the
// process keeps its id. Returns only when that fails, after saying why; the exit code then.
int runTrayProgram(char *argv[]);

} // namespace launcher
