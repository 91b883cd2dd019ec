#pragma once

// Removes the copy folders in use when the process is told to stop (SIGINT, SIGTERM, SIGHUP),
// then lets the signal end the process as it would have. Everything here is safe to run inside
// a signal handler: the folders are kept in fixed slots as open descriptors and paths.
namespace interruptcleanup {

// Installs the handlers; a signal the process was told to ignore stays ignored.
void install();

// Records a folder holding copies of Bear's files; gives its slot, or -1 when all are taken.
int remember(int folderFd, const char *path);
void forget(int slot);

// The names a copy folder can hold.
inline constexpr const char *fileNames[] = {"database.sqlite", "database.sqlite-wal",
                                            "database.sqlite-shm", "database.sqlite-journal"};

} // namespace interruptcleanup
