/*
 * Tells whether a byte offset in a UTF-8 run falls between two characters, decoding as little of
 * the run as it can. isBoundary first judges by the code points on both sides of the offset; where
 * these don't settle it, segmentAround decodes the stretch around it and keeps the boundaries
 * found there for later questions. The helpers check neither bytes nor limits, so they need
 * complete sequences and offsets where a code point starts.
 */
#include "story/Utf8Boundaries.h"

#include "story/CharacterPairs.h"
#include "story/UnicodeText.h"

#include <QString>

#include <unicode/uchar.h>

#include <algorithm>

namespace utf8 {

char32_t codePointAt(const char *bytes, qsizetype at) {
    // Unsigned, because a signed char from 0x80 up would be negative and pass the first test as
    // ASCII.
    const auto *u = reinterpret_cast<const unsigned char *>(bytes + at);
    if (u[0] < 0x80)
        return u[0];
    if (u[0] < 0xE0)
        return char32_t((u[0] & 0x1F) << 6 | (u[1] & 0x3F));
    // Each continuation byte adds six bits: E2 82 AC gives 0x2000 | 0x80 | 0x2C, which is U+20AC.
    if (u[0] < 0xF0)
        return char32_t((u[0] & 0x0F) << 12 | (u[1] & 0x3F) << 6 | (u[2] & 0x3F));
    return char32_t((u[0] & 0x07) << 18 | (u[1] & 0x3F) << 12 | (u[2] & 0x3F) << 6 | (u[3] & 0x3F));
}

qsizetype previousStart(const char *bytes, qsizetype begin, qsizetype at) {
    qsizetype start = at - 1;
    while (start > begin && isContinuation(static_cast<unsigned char>(bytes[start])))
        --start;
    return start;
}

bool joinsEmojiSequence(const char *bytes, qsizetype begin, qsizetype at) {
    if (at <= begin || codePointBefore(bytes, begin, at) != U'\u200d' ||
        !u_hasBinaryProperty(UChar32(codePointAt(bytes, at)), UCHAR_EXTENDED_PICTOGRAPHIC))
        return false;
    // Starts at the joiner and steps back from there. Extending marks such as a variation selector
    // are passed over, and the first code point that is none decides.
    for (qsizetype start = previousStart(bytes, begin, at); start > begin;) {
        start = previousStart(bytes, begin, start);
        const char32_t c = codePointAt(bytes, start);
        if (u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK) != U_GCB_EXTEND)
            return u_hasBinaryProperty(UChar32(c), UCHAR_EXTENDED_PICTOGRAPHIC);
    }
    return false;
}

bool Boundaries::isSureBreak(qsizetype at) const {
    return unicodetext::isSureBreak(codePointBefore(m_bytes, m_begin, at),
                                    codePointAt(m_bytes, at));
}

bool Boundaries::isBoundary(qsizetype at) {
    if (at <= m_begin || at >= m_end)
        return true;
    // Both ends of the stretch count as inside it. At first it is [0, -1], which holds no offset,
    // so the first question can't be answered from an empty list.
    if (m_stretchBegin > at || at > m_stretchEnd) {
        const char32_t before = codePointBefore(m_bytes, m_begin, at);
        const char32_t after = codePointAt(m_bytes, at);
        if (unicodetext::isSureBreak(before, after))
            return true;
        // A mark after a letter, as in pointed Hebrew or decomposed accents, and the next
        // person of an emoji family are answered without segmenting the stretch around them.
        if (unicodetext::isSureJoin(before, after) || joinsEmojiSequence(m_bytes, m_begin, at))
            return false;
        segmentAround(at);
    }
    // The search needs m_boundaries in ascending order, the order in which segmentAround has to
    // fill it.
    return std::binary_search(m_boundaries.begin(), m_boundaries.end(), at);
}

void Boundaries::segmentAround(qsizetype at) {
    // Back and forth to the nearest sure breaks, or the run's ends; a stretch segmented before
    // ends at one, so a question further on reaches back no further.
    qsizetype begin = at;
    // `at` itself was found to be no sure break, so both loops move one code point before they
    // test.
    while (begin > m_begin) {
        begin = previousStart(m_bytes, m_begin, begin);
        if (begin > m_begin && isSureBreak(begin))
            break;
    }
    qsizetype end = at;
    while (end < m_end) {
        end += length(static_cast<unsigned char>(m_bytes[end]));
        if (end < m_end && isSureBreak(end))
            break;
    }
    // The stretch decoded, with the byte offset of each code unit.
    QString text;
    std::vector<qsizetype> offsets;
    text.reserve(end - begin);
    offsets.reserve(size_t(end - begin) + 1);
    for (qsizetype i = begin; i < end; i += length(static_cast<unsigned char>(m_bytes[i]))) {
        const char32_t c = codePointAt(m_bytes, i);
        offsets.push_back(i);
        if (c >= 0x10000) {
            text.append(QChar(QChar::highSurrogate(c)));
            text.append(QChar(QChar::lowSurrogate(c)));
            offsets.push_back(i);
        } else {
            text.append(QChar(char16_t(c)));
        }
    }
    // Has one entry per code unit and one for the end, so a boundary after the last unit can be
    // looked up too. An ASCII letter at byte 10 and a four-byte emoji give 10, 11, 11, 15; the
    // boundaries 0, 1, 3 become 10, 11, 15.
    offsets.push_back(end);
    m_boundaries.clear();
    for (const qsizetype boundary : unicodetext::segmentation(text))
        m_boundaries.push_back(offsets[size_t(boundary)]);
    m_stretchBegin = begin;
    m_stretchEnd = end;
}

} // namespace utf8
