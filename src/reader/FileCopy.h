#pragma once

#include <cstdint>
#include <optional>
#include <sys/types.h>

// Copies a file's bytes the cheapest way the file systems allow: a reflink clone, which shares
// the blocks and costs no space; else copy_file_range, in the kernel; else reads and writes.
// The last two copy only the data regions and leave the holes of a sparse file as holes.
namespace filecopy {

enum class Method : std::uint8_t { reflink = 1, copyFileRange = 2, readWrite = 4 };

// Which methods may be tried, in the order above.
struct Methods {
    unsigned bits = 0;
    static Methods all() { return {7}; }
    Methods without(Method method) const { return {bits & ~unsigned(method)}; }
    bool allows(Method method) const { return (bits & unsigned(method)) != 0; }
};

struct Outcome {
    std::optional<Method> method; // the one that copied the file; none when the copy failed
    int error = 0;                // errno of the failure; 0 when the source ended early
};

// Copies `size` bytes of `from` into the empty file `to`, which ends up exactly `size` long.
Outcome copy(int from, int to, off_t size, Methods allowed = Methods::all());

} // namespace filecopy
