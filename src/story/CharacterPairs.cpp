/*
 * Judges a pair from ICU's grapheme break property of the two code points alone, so false means
 * only that they settle nothing here: two Hangul jamo that join give false too.
 */
#include "story/CharacterPairs.h"

#include <unicode/uchar.h>

namespace unicodetext {

namespace {

UGraphemeClusterBreak kindOf(char32_t c) {
    return UGraphemeClusterBreak(u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK));
}

bool isControlKind(UGraphemeClusterBreak kind) {
    return kind == U_GCB_CONTROL || kind == U_GCB_CR || kind == U_GCB_LF;
}

} // namespace

bool isSureJoin(char32_t before, char32_t after) {
    if (before == U'\r')
        return after == U'\n';
    const UGraphemeClusterBreak first = kindOf(before);
    const UGraphemeClusterBreak second = kindOf(after);
    // This comes before the mark test because a mark after a control starts a character of its
    // own.
    if (isControlKind(first) || isControlKind(second))
        return false;
    return second == U_GCB_EXTEND || second == U_GCB_ZWJ || second == U_GCB_SPACING_MARK ||
           first == U_GCB_PREPEND;
}

} // namespace unicodetext
