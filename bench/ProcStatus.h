#pragma once

#include <QString>

namespace bench {

// A memory figure of the status file of a process (`/proc/<pid>/status`), e.g. "VmRSS:" or
// "VmHWM:", in MiB; negative when unknown.
double statusMb(const QString &statusFile, const char *field);

} // namespace bench
