#pragma once

#include <QString>

#include <variant>

// Why a read of Bear's database gave nothing to trust: a short cause in the user's words, shown
// after "Couldn't read Bear's database: ".
struct ReadFailure {
    QString cause;

    friend bool operator==(const ReadFailure &, const ReadFailure &) = default;
};

// What a read gives: the value read, or why there is none.
template <typename T> using ReadResult = std::variant<T, ReadFailure>;
