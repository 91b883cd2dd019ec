#pragma once

#include <QLatin1StringView>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

// The shared shape of every listed or persisted enumeration: its raw values equal its case
// names, it has a separate user-visible label and lists its cases in declaration order.
//
// An enumeration opts in by specialising EnumCases with three arrays in declaration order:
//   static constexpr std::array<E, N> all;
//   static constexpr std::array<const char *, N> rawValues;   // ASCII
//   static constexpr std::array<const char *, N> labels;      // UTF-8
template <typename E> struct EnumCases;

template <typename E> constexpr const auto &allCases() {
    return EnumCases<E>::all;
}

template <typename E> QString rawValue(E value) {
    return QString::fromLatin1(EnumCases<E>::rawValues[static_cast<std::size_t>(value)]);
}

template <typename E> QString label(E value) {
    return QString::fromUtf8(EnumCases<E>::labels[static_cast<std::size_t>(value)]);
}

// Accepts exactly one of the raw values (case-sensitive, no trimming).
template <typename E> std::optional<E> fromRawValue(QStringView text) {
    for (E value : EnumCases<E>::all) {
        if (text == QLatin1StringView(EnumCases<E>::rawValues[static_cast<std::size_t>(value)]))
            return value;
    }
    return std::nullopt;
}
