#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <sys/types.h>

// What the file system says about one file at a moment: which file it is, how long, and when it
// was last written (nanoseconds). Two equal states of the same path mean nothing was written in
// between, as far as the file system can tell.
struct FileState {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t type = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    friend bool operator==(const FileState &, const FileState &) = default;
};

// The states of Bear's database file and of its "-wal", "-shm" and "-journal" companions, in
// that order. The rollback journal exists while a writer in rollback mode is in a transaction
// (or after one died in it): it holds the pages the database file had before.
struct LibraryState {
    static constexpr std::array<const char *, 4> suffixes{"", "-wal", "-shm", "-journal"};
    std::array<FileState, 4> files;

    // Whether any of the files was written less than a second ago. The file system keeps times
    // in ticks of a few milliseconds, so a write later in the same tick would leave such a state
    // unchanged: only an older state tells that nothing was written since.
    bool isRecent() const;

    friend bool operator==(const LibraryState &, const LibraryState &) = default;
};

FileState fileState(const QString &path);
LibraryState libraryState(const QString &databasePath);
