#pragma once

#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

// Helpers shared by the fuzz targets: texts taken from the input, and a failed property that
// stops the run so that libFuzzer keeps the input that broke it.
namespace fuzztext {

// The next text of the input as UTF-8 (ill-formed bytes become U+FFFD, as when a note's bytes
// are read from Bear's database). A backslash followed by another byte ends it.
inline QString nextText(FuzzedDataProvider &input) {
    return QString::fromStdString(input.ConsumeRandomLengthString());
}

inline void require(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace fuzztext
