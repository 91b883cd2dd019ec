#pragma once

#include <QString>

#include <cstdint>

// Canonical composition (NFC) made by hand for the segments that only need their marks put in
// canonical order and composed pairwise with the starter before them, which is what lower-cased
// text in most scripts needs; ICU composes the other segments. A segment runs from a starter
// that nothing before it combines with to the next such starter, so each is composed on its own.
namespace composition {

// What composing a text does with one code point.
enum class Role : std::uint8_t {
    // Nothing before it combines with it, and it is composed as it stands (quick check yes,
    // combining class 0): a segment starts here.
    starter,
    // The same, but with a canonical decomposition, whose parts may combine with marks after it.
    precomposedStarter,
    // A mark (combining class above 0) without a decomposition that never combines with what
    // precedes it: composition only puts it in its canonical place.
    mark,
    // A mark without a decomposition that may combine with the starter before it.
    composingMark,
    // Anything else, left to ICU with the rest of its segment.
    other,
};

struct Kind {
    Role role = Role::other;
    // The canonical combining class of a mark, 0 otherwise.
    std::uint8_t combiningClass = 0;
};

// How composition treats `c`, as ICU's composition data have it.
Kind kindOf(char32_t c);

// The canonical composition of `text`: what ICU's NFC gives for the whole text.
QString composed(const QString &text);

} // namespace composition
