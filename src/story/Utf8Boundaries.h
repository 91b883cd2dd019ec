#pragma once

#include <QtGlobal>

#include <vector>

// Code points of UTF-8 as SearchIndex writes it (a lone surrogate takes the three bytes of its
// code point), and the character boundaries between them.
namespace utf8 {

inline bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The code point whose bytes start at `at`.
char32_t codePointAt(const char *bytes, qsizetype at);
// The start of the code point that ends just before `at`, which is not `begin`.
qsizetype previousStart(const char *bytes, qsizetype begin, qsizetype at);
inline char32_t codePointBefore(const char *bytes, qsizetype begin, qsizetype at) {
    return codePointAt(bytes, previousStart(bytes, begin, at));
}
// How many bytes the code point that starts with `lead` takes.
inline qsizetype length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Whether the code point at `at` is pictographic and continues an emoji sequence: a joiner
// before it, and before that, past any extending marks, another pictograph. Such a pair is one
// character whatever else stands around it.
bool joinsEmojiSequence(const char *bytes, qsizetype begin, qsizetype at);

// The character boundaries of the run [begin, end) of such bytes: those of its decoded text (see
// unicodetext::CharacterBoundaries). A question decodes and segments only the stretch between
// the sure breaks around it, and answers later questions within that stretch from what it found,
// so that questions moving forward through a run decode each part of it once.
class Boundaries {
public:
    Boundaries(const char *bytes, qsizetype begin, qsizetype end)
        : m_bytes(bytes), m_begin(begin), m_end(end) {}

    // Whether the byte offset `at`, where a code point starts, falls between two characters.
    bool isBoundary(qsizetype at);

private:
    bool isSureBreak(qsizetype at) const;
    void segmentAround(qsizetype at);

    const char *m_bytes;
    qsizetype m_begin;
    qsizetype m_end;
    // The stretch segmented last and its boundaries as byte offsets, both of its ends included.
    qsizetype m_stretchBegin = 0;
    qsizetype m_stretchEnd = -1;
    std::vector<qsizetype> m_boundaries;
};

} // namespace utf8
