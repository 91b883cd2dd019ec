#pragma once

#include <QString>

#include <optional>

namespace platform {

// The temporary directory: TMPDIR as set, else /tmp, whether or not it exists yet (Qt's own
// answer is empty for a folder that does not exist).
QString temporaryFolder();

// A folder for this user's sockets and locks that no one else can enter: the user's runtime
// folder (XDG_RUNTIME_DIR), or else "Ledeboard/runtime" in the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache), created with mode 0700; either is used only while it is a
// real folder owned by the user and closed to everyone else. None when neither can be had.
std::optional<QString> privateRuntimeFolder();

} // namespace platform
