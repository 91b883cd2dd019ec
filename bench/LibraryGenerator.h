#pragma once

#include <QString>

#include <cstdint>

// Writes large Bear-shaped libraries for the benchmarks: Bear's note table with its own
// columns, in WAL mode with the newest rows still only in the -wal file, and notes that look
// like a reporter's: 60 % stories with status and often beat tags, texts from 200 bytes to
// 20 KB, some trashed or archived.
namespace bench {

// English notes, or notes that mix scripts: decomposed accents as pasted from macOS, Turkish
// dotted and dotless i, pointed Hebrew, Arabic with its marks, emoji sequences and flags,
// Cyrillic, CJK and English words, with a few notes of 1 to 4 MB; the texts of the mixed
// library together are as large as those of the English one of as many notes.
enum class Language : std::uint8_t { english, mixedScripts };

struct LibraryShape {
    int notes = 1000;
    std::uint64_t seed = 2001;
    Language language = Language::english;
};

struct GeneratedLibrary {
    bool ok = false;
    int stories = 0;  // live stories, as the dashboard would list them
    qint64 bytes = 0; // the database file and its -wal and -shm companions
};

// Creates the library at `path` (its folder must exist; an existing library there is replaced).
GeneratedLibrary generateLibrary(const QString &path, const LibraryShape &shape);

} // namespace bench
