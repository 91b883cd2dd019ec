#pragma once

#include <QString>

#include <system_error>

// Files and folders only their owner can read or write, whatever the process's umask.
namespace platform {

// Creates `path` and every missing folder above it, each with mode 0700; folders that already
// exist are left as they are.
std::error_code makePrivateFolders(const QString &path);

// Makes sure the file `path` exists (empty when it is created) with mode 0600. A symbolic link
// there is refused.
std::error_code makePrivateFile(const QString &path);

} // namespace platform
