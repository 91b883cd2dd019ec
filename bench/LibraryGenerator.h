#pragma once

#include <QString>

#include <cstdint>

// Writes large Bear-shaped libraries for the benchmarks: Bear's note table with its own
// columns, in WAL mode with the newest rows still only in the -wal file, and notes that look
// like a reporter's: 60 % stories with status and often beat tags, texts from 200 bytes to
// 20 KB, some trashed or archived.
namespace bench {

struct LibraryShape {
    int notes = 1000;
    std::uint64_t seed = 2001;
};

struct GeneratedLibrary {
    bool ok = false;
    int stories = 0;  // live stories, as the dashboard would list them
    qint64 bytes = 0; // the database file and its -wal and -shm companions
};

// Creates the library at `path` (its folder must exist; an existing library there is replaced).
GeneratedLibrary generateLibrary(const QString &path, const LibraryShape &shape);

} // namespace bench
