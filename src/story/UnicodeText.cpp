#include "story/UnicodeText.h"

#include "story/CanonicalComposition.h"

#include <QChar>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <optional>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace unicodetext {
namespace {

// Below U+0300 no code point joins its neighbour into one character, except CR followed by LF.
constexpr char16_t firstJoining = 0x0300;

bool isPlainPair(QStringView text, qsizetype pos) {
    const char16_t before = text[pos - 1].unicode();
    const char16_t after = text[pos].unicode();
    return before < firstJoining && after < firstJoining && !(before == u'\r' && after == u'\n');
}

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isBelow(QStringView text, char16_t limit) {
    return std::all_of(text.begin(), text.end(), [limit](QChar c) { return c.unicode() < limit; });
}

// Full lower-casing of a Latin-1 code point: only A-Z and U+00C0-U+00DE (but U+00D7) change, each
// to the one character 0x20 above it.
constexpr char16_t latin1Lower(char16_t u) {
    return (u >= u'A' && u <= u'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7) ? char16_t(u + 0x20)
                                                                             : u;
}

// The Latin-1 letters that have a capital in Latin-1, 0x20 below them.
constexpr bool hasLatin1Capital(char16_t u) {
    return (u >= u'a' && u <= u'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7);
}

QString latin1Lower(const QString &text) {
    QString result = text;
    for (QChar &c : result)
        c = QChar(latin1Lower(c.unicode()));
    return result;
}

// Code points that lower-case to one code unit by `latin1Lower` (their own, outside Latin-1),
// have no canonical decomposition, never combine with a neighbour, and form a character of their
// own beside one another, CR LF aside: Latin-1, and the general punctuation but its format
// controls, line and paragraph separators and the two emoji (which join emoji sequences).
constexpr bool isPlain(char16_t u) {
    if (u < 0x100)
        return true;
    return u >= 0x2010 && u <= 0x205F && (u < 0x2028 || u > 0x202E) && u != 0x203C && u != 0x2049;
}

constexpr char16_t latin1Capital(char16_t u) {
    return hasLatin1Capital(u) ? char16_t(u - 0x20) : u;
}

// Where a search of a needle in a text's lower case has to look closer: where the first and the
// last code unit of the needle, in either case, stand at the needle's distance, or at a code unit
// above U+00FF.
struct Candidates {
    explicit Candidates(QStringView needle)
        : first(needle.front().unicode()), firstCapital(latin1Capital(first)),
          last(needle.back().unicode()), lastCapital(latin1Capital(last)),
          lastOffset(needle.size() - 1) {}

    bool at(const char16_t *text, qsizetype position, qsizetype size) const {
        const char16_t u = text[position];
        if (u > 0xFF)
            return true;
        if (u != first && u != firstCapital)
            return false;
        const qsizetype end = position + lastOffset;
        return end < size && (text[end] == last || text[end] == lastCapital);
    }

    char16_t first;
    char16_t firstCapital;
    char16_t last;
    char16_t lastCapital;
    qsizetype lastOffset;
};

// The vector scans below pass over whole blocks that hold no candidate and stop at the first
// candidate of a block, or where the blocks no longer fit; code units from there on are
// examined one by one.

#if defined(__SSE2__)
// Long texts lie in many pages, and the processor's own prefetching stops at each page's end.
Q_ALWAYS_INLINE void prefetchAhead(const char16_t *at) {
    _mm_prefetch(reinterpret_cast<const char *>(at + 1024), _MM_HINT_T0);
}

// Per lane: all ones where both ends fit, non-zero above 0xFF.
Q_ALWAYS_INLINE __m128i candidateLanes(const Candidates &wanted, const char16_t *at) {
    const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + wanted.lastOffset));
    const __m128i startFits =
        _mm_or_si128(_mm_cmpeq_epi16(starts, _mm_set1_epi16(short(wanted.first))),
                     _mm_cmpeq_epi16(starts, _mm_set1_epi16(short(wanted.firstCapital))));
    const __m128i endFits =
        _mm_or_si128(_mm_cmpeq_epi16(ends, _mm_set1_epi16(short(wanted.last))),
                     _mm_cmpeq_epi16(ends, _mm_set1_epi16(short(wanted.lastCapital))));
    return _mm_or_si128(_mm_and_si128(startFits, endFits),
                        _mm_subs_epu16(starts, _mm_set1_epi16(0xFF)));
}

// One bit pair per non-zero lane.
Q_ALWAYS_INLINE unsigned nonZeroLanes(__m128i lanes) {
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(lanes, _mm_setzero_si128()))) ^ 0xFFFFu;
}

qsizetype skipBlocks(const Candidates &wanted, const char16_t *text, qsizetype from,
                     qsizetype size) {
    // Two blocks of eight a round, for fewer branches and more loads in flight.
    for (; from + wanted.lastOffset + 16 <= size; from += 16) {
        prefetchAhead(text + from);
        const __m128i low = candidateLanes(wanted, text + from);
        const __m128i high = candidateLanes(wanted, text + from + 8);
        if (nonZeroLanes(_mm_or_si128(low, high)) == 0)
            continue;
        if (const unsigned lanes = nonZeroLanes(low))
            return from + std::countr_zero(lanes) / 2;
        return from + 8 + std::countr_zero(nonZeroLanes(high)) / 2;
    }
    return from;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define UNICODETEXT_AVX2 __attribute__((target("avx2")))

UNICODETEXT_AVX2 Q_ALWAYS_INLINE __m256i candidateLanes256(const Candidates &wanted,
                                                           const char16_t *at) {
    const __m256i starts = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
    const __m256i ends =
        _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + wanted.lastOffset));
    const __m256i startFits =
        _mm256_or_si256(_mm256_cmpeq_epi16(starts, _mm256_set1_epi16(short(wanted.first))),
                        _mm256_cmpeq_epi16(starts, _mm256_set1_epi16(short(wanted.firstCapital))));
    const __m256i endFits =
        _mm256_or_si256(_mm256_cmpeq_epi16(ends, _mm256_set1_epi16(short(wanted.last))),
                        _mm256_cmpeq_epi16(ends, _mm256_set1_epi16(short(wanted.lastCapital))));
    return _mm256_or_si256(_mm256_and_si256(startFits, endFits),
                           _mm256_subs_epu16(starts, _mm256_set1_epi16(0xFF)));
}

UNICODETEXT_AVX2 Q_ALWAYS_INLINE unsigned nonZeroLanes256(__m256i lanes) {
    return ~unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi16(lanes, _mm256_setzero_si256())));
}

UNICODETEXT_AVX2 qsizetype skipBlocks256(const Candidates &wanted, const char16_t *text,
                                         qsizetype from, qsizetype size) {
    for (; from + wanted.lastOffset + 32 <= size; from += 32) {
        prefetchAhead(text + from);
        const __m256i low = candidateLanes256(wanted, text + from);
        const __m256i high = candidateLanes256(wanted, text + from + 16);
        const __m256i either = _mm256_or_si256(low, high);
        if (_mm256_testz_si256(either, either))
            continue;
        if (const unsigned lanes = nonZeroLanes256(low))
            return from + std::countr_zero(lanes) / 2;
        return from + 16 + std::countr_zero(nonZeroLanes256(high)) / 2;
    }
    return from;
}

bool hasAvx2() {
    static const bool supported = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return supported;
}
#endif

// The first candidate at or after `from`, or `size` when there is none.
qsizetype nextCandidate(const Candidates &wanted, const char16_t *text, qsizetype from,
                        qsizetype size) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (hasAvx2())
        from = skipBlocks256(wanted, text, from, size);
#endif
#if defined(__SSE2__)
    from = skipBlocks(wanted, text, from, size);
#endif
    for (; from < size; ++from) {
        if (wanted.at(text, from, size))
            return from;
    }
    return size;
}

// Whether the plain code points at `text` lower-case to `needle`.
bool lowersTo(const char16_t *text, QStringView needle) {
    for (qsizetype i = 0; i < needle.size(); ++i) {
        if (!isPlain(text[i]) || latin1Lower(text[i]) != needle[i].unicode())
            return false;
    }
    return true;
}

// Code points of one character, decoded from UTF-16.
template <typename Visit> bool allCodePoints(QStringView text, Visit belongs) {
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            i += 2;
        } else {
            ++i;
        }
        if (!belongs(c))
            return false;
    }
    return true;
}

// ICU's grapheme cluster iterator over `text`, which it reads in place, or null when ICU has no
// rules for it. ICU answers about a position from a safe point before it that it finds by its
// own rules, not from a fixed distance, so the answer is the one a segmentation of the whole text
// gives, whatever run of flags, modifiers or joiners stands before. One iterator per thread is
// made on first use and pointed at each text in turn.
icu::BreakIterator *characterBreaks(QStringView text) {
    thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode error = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), error));
        return U_SUCCESS(error) ? std::move(made) : nullptr;
    }();
    if (!iterator)
        return nullptr;
    UErrorCode error = U_ZERO_ERROR;
    UText wrapped = UTEXT_INITIALIZER;
    utext_openUChars(&wrapped, reinterpret_cast<const UChar *>(text.utf16()), text.size(), &error);
    iterator->setText(&wrapped, error);
    utext_close(&wrapped);
    return U_SUCCESS(error) ? iterator.get() : nullptr;
}

// The code point at `pos`, and the one that ends at `pos`; a lone surrogate stands for itself.
char32_t codePointAt(QStringView text, qsizetype pos) {
    if (text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[pos], text[pos + 1]);
    return text[pos].unicode();
}

char32_t codePointBefore(QStringView text, qsizetype pos) {
    if (text[pos - 1].isLowSurrogate() && pos >= 2 && text[pos - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[pos - 2], text[pos - 1]);
    return text[pos - 1].unicode();
}

qsizetype nextCodePoint(QStringView text, qsizetype pos) {
    return text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate()
               ? pos + 2
               : pos + 1;
}

qsizetype previousCodePoint(QStringView text, qsizetype pos) {
    return text[pos - 1].isLowSurrogate() && pos >= 2 && text[pos - 2].isHighSurrogate() ? pos - 2
                                                                                         : pos - 1;
}

bool isControlKind(UGraphemeClusterBreak kind) {
    return kind == U_GCB_CONTROL || kind == U_GCB_CR || kind == U_GCB_LF;
}

// The Hangul syllable rules: a leading consonant joins what can follow it in a syllable, a vowel
// or a syllable without a final consonant joins a vowel or final consonant, and a final
// consonant or syllable with one joins a final consonant.
bool joinsHangul(UGraphemeClusterBreak first, UGraphemeClusterBreak second) {
    switch (first) {
    case U_GCB_L:
        return second == U_GCB_L || second == U_GCB_V || second == U_GCB_LV || second == U_GCB_LVT;
    case U_GCB_LV:
    case U_GCB_V:
        return second == U_GCB_V || second == U_GCB_T;
    case U_GCB_LVT:
    case U_GCB_T:
        return second == U_GCB_T;
    default:
        return false;
    }
}

using CaseMapping = int32_t (*)(UChar *, int32_t, const UChar *, int32_t, const char *,
                                UErrorCode *);

constexpr char16_t capitalSigma = 0x03A3;
constexpr char16_t finalSigma = 0x03C2;
constexpr char16_t sigma = 0x03C3;
constexpr char16_t capitalIWithDot = 0x0130;
constexpr char16_t combiningDotAbove = 0x0307;

// The simple lower case of every code unit, or `special` where the code point's lower case takes
// more than a look-up: surrogates, a capital I with a dot above, a capital and a final sigma, a
// lower case outside the Basic Multilingual Plane. U+FFFF, its own lower case, reads as
// `special` too.
struct SimpleLowerCase {
    static constexpr char16_t special = 0xFFFF;

    SimpleLowerCase() {
        for (char32_t u = 0; u < 0x10000; ++u) {
            const auto lower = char32_t(u_tolower(UChar32(u)));
            const bool looked = QChar::isSurrogate(u) || u == capitalIWithDot ||
                                u == capitalSigma || u == finalSigma || lower > 0xFFFF;
            table[u] = looked ? special : char16_t(lower);
        }
    }

    char16_t operator[](char16_t u) const { return table[u]; }

    std::array<char16_t, 0x10000> table;
};

const SimpleLowerCase &simpleLowerCase() {
    static const auto lowerCase = std::make_unique<const SimpleLowerCase>();
    return *lowerCase;
}

// What lower-casing code point by code point does with a capital sigma, whose lower case is
// final or not by its neighbours, and with a final sigma.
enum class Sigmas {
    // Leaves it to the caller: gives none for a text with a capital sigma.
    asWritten,
    // Lower-cases both to a sigma.
    asSigma,
};

// The full lower case of `text`, which outside Latin-1 is the simple lower case of each code
// point but for a capital I with a dot above (an i and a combining dot) and a capital sigma;
// none where ICU has to decide.
std::optional<QString> lowerEachCodePoint(QStringView text, Sigmas sigmas) {
    const SimpleLowerCase &simple = simpleLowerCase();
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    QString result(size, Qt::Uninitialized);
    auto *lowered = reinterpret_cast<char16_t *>(result.data());
    qsizetype out = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = units[i];
        const char16_t lower = simple[u];
        if (Q_LIKELY(lower != SimpleLowerCase::special)) {
            lowered[out++] = lower;
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            const auto pair = char32_t(u_tolower(UChar32(QChar::surrogateToUcs4(u, units[i + 1]))));
            if (!QChar::requiresSurrogates(pair))
                return std::nullopt;
            lowered[out++] = QChar::highSurrogate(pair);
            lowered[out++] = QChar::lowSurrogate(pair);
            ++i;
        } else if (QChar::isSurrogate(u) || u == SimpleLowerCase::special) {
            lowered[out++] = u;
        } else if (u == finalSigma || (u == capitalSigma && sigmas == Sigmas::asSigma)) {
            lowered[out++] = sigmas == Sigmas::asSigma ? sigma : finalSigma;
        } else if (u == capitalIWithDot) {
            // Each one lengthens the text by one code unit; room for more is made in steps
            // that grow with what is left.
            if (out + 2 + (size - i - 1) > result.size()) {
                result.resize(out + 2 + (size - i - 1) + 8 + (size - i) / 8);
                lowered = reinterpret_cast<char16_t *>(result.data());
            }
            lowered[out++] = u'i';
            lowered[out++] = combiningDotAbove;
        } else {
            return std::nullopt;
        }
    }
    result.resize(out);
    return result;
}

QString mapCase(const QString &text, CaseMapping mapping) {
    if (text.isEmpty())
        return text;
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    QString result(text.size() + 8, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = mapping(reinterpret_cast<UChar *>(result.data()), int32_t(result.size()),
                             source, int32_t(text.size()), "", &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        result.resize(length);
        error = U_ZERO_ERROR;
        length = mapping(reinterpret_cast<UChar *>(result.data()), int32_t(result.size()), source,
                         int32_t(text.size()), "", &error);
    }
    if (U_FAILURE(error))
        return text;
    result.resize(length);
    return result;
}

} // namespace

bool isSpace(char32_t c) {
    return c == U'\t' || u_charType(UChar32(c)) == U_SPACE_SEPARATOR;
}

bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isWhiteSpace(char32_t c) {
    return isSpace(c) || isLineBreak(c);
}

bool isSureBreak(char32_t before, char32_t after) {
    if (before == u'\r')
        return after != u'\n';
    const auto kind = [](char32_t c) {
        return UGraphemeClusterBreak(
            u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK));
    };
    const UGraphemeClusterBreak first = kind(before);
    const UGraphemeClusterBreak second = kind(after);
    if (isControlKind(first) || isControlKind(second))
        return true;
    if (second == U_GCB_EXTEND || second == U_GCB_ZWJ || second == U_GCB_SPACING_MARK ||
        first == U_GCB_PREPEND || joinsHangul(first, second))
        return false;
    if (first == U_GCB_REGIONAL_INDICATOR && second == U_GCB_REGIONAL_INDICATOR)
        return false;
    if (first == U_GCB_ZWJ && u_hasBinaryProperty(UChar32(after), UCHAR_EXTENDED_PICTOGRAPHIC))
        return false;
    // A virama or another mark between two consonants joins them in the scripts that write
    // conjuncts.
    return !((first == U_GCB_EXTEND || first == U_GCB_ZWJ) &&
             u_getIntPropertyValue(UChar32(after), UCHAR_INDIC_SYLLABIC_CATEGORY) ==
                 U_INSC_CONSONANT);
}

std::vector<qsizetype> segmentation(QStringView text) {
    std::vector<qsizetype> boundaries;
    if (icu::BreakIterator *characters = characterBreaks(text)) {
        for (int32_t at = characters->first(); at != icu::BreakIterator::DONE;
             at = characters->next())
            boundaries.push_back(at);
        return boundaries;
    }
    for (qsizetype at = 0; at < text.size(); at = nextCodePoint(text, at))
        boundaries.push_back(at);
    boundaries.push_back(text.size());
    return boundaries;
}

bool CharacterBoundaries::isBoundary(qsizetype pos) {
    const qsizetype size = m_text.size();
    if (pos <= 0 || pos >= size)
        return pos == 0 || pos == size;
    if (isPlainPair(m_text, pos))
        return true;
    if (m_text[pos - 1].isHighSurrogate() && m_text[pos].isLowSurrogate())
        return false;
    if (m_begin > pos || pos > m_end) {
        if (isSureBreak(codePointBefore(m_text, pos), codePointAt(m_text, pos)))
            return true;
        segmentAround(pos);
    }
    return std::binary_search(m_boundaries.begin(), m_boundaries.end(), pos);
}

qsizetype CharacterBoundaries::nextEnd(qsizetype pos) {
    const qsizetype next = nextCodePoint(m_text, pos);
    if (next >= m_text.size() || isBoundary(next))
        return std::min(next, m_text.size());
    // Not a boundary: the stretch segmented holds it, and the next boundary after it.
    return *std::upper_bound(m_boundaries.begin(), m_boundaries.end(), next);
}

void CharacterBoundaries::segmentAround(qsizetype pos) {
    // Back and forth from `pos` to the nearest sure breaks, or the text's ends. A stretch
    // segmented before ends at one, so a question further on reaches back no further.
    qsizetype begin = pos;
    while (begin > 0) {
        const qsizetype previous = previousCodePoint(m_text, begin);
        if (previous > 0 &&
            isSureBreak(codePointBefore(m_text, previous), codePointAt(m_text, previous))) {
            begin = previous;
            break;
        }
        begin = previous;
    }
    qsizetype end = pos;
    while (end < m_text.size()) {
        end = nextCodePoint(m_text, end);
        if (end < m_text.size() &&
            isSureBreak(codePointBefore(m_text, end), codePointAt(m_text, end)))
            break;
    }
    m_boundaries = segmentation(m_text.sliced(begin, end - begin));
    for (qsizetype &boundary : m_boundaries)
        boundary += begin;
    m_begin = begin;
    m_end = end;
}

bool isCharacterBoundary(QStringView text, qsizetype pos) {
    return CharacterBoundaries(text).isBoundary(pos);
}

qsizetype nextCharacterEnd(QStringView text, qsizetype pos) {
    return CharacterBoundaries(text).nextEnd(pos);
}

bool consistsOf(QStringView text, bool (*belongs)(char32_t)) {
    return !text.isEmpty() && allCodePoints(text, belongs);
}

QList<QStringView> split(QStringView text, QChar separator, Qt::SplitBehavior behavior) {
    QList<QStringView> pieces;
    qsizetype start = 0;
    const auto add = [&](qsizetype end) {
        if (end > start || behavior == Qt::KeepEmptyParts)
            pieces.append(text.sliced(start, end - start));
    };
    for (qsizetype at = indexOf(text, QStringView(&separator, 1)); at >= 0;
         at = indexOf(text, QStringView(&separator, 1), at + 1)) {
        add(at);
        start = at + 1;
    }
    add(text.size());
    return pieces;
}

QStringView trimmed(QStringView text, bool (*belongs)(char32_t)) {
    CharacterBoundaries characters(text);
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = characters.nextEnd(start);
        if (!allCodePoints(text.sliced(start, end - start), belongs))
            break;
        start = end;
    }
    qsizetype end = text.size();
    while (end > start) {
        qsizetype begin = end - 1;
        while (begin > start && !characters.isBoundary(begin))
            --begin;
        if (!allCodePoints(text.sliced(begin, end - begin), belongs))
            break;
        end = begin;
    }
    return text.sliced(start, end - start);
}

qsizetype indexOf(QStringView haystack, QStringView needle, qsizetype from) {
    CharacterBoundaries characters(haystack);
    for (qsizetype at = haystack.indexOf(needle, from); at >= 0;
         at = haystack.indexOf(needle, at + 1)) {
        if (characters.isBoundary(at) && characters.isBoundary(at + needle.size()))
            return at;
    }
    return -1;
}

bool startsWith(QStringView text, QStringView prefix) {
    return text.startsWith(prefix) && isCharacterBoundary(text, prefix.size());
}

std::optional<qsizetype> indexInLowerCase(QStringView text, QStringView needle, qsizetype from) {
    const qsizetype size = text.size();
    if (from > size)
        return -1;
    if (needle.isEmpty())
        return from;
    // While every code point up to a position is plain, the lower-cased, composed text holds
    // their lower cases at the same positions, and only CR LF stays together as one character.
    const char16_t *units = text.utf16();
    const char16_t first = needle.front().unicode();
    const Candidates candidates(needle);
    for (qsizetype at = nextCandidate(candidates, units, from, size); at < size;
         at = nextCandidate(candidates, units, at + 1, size)) {
        if (!isPlain(units[at]))
            return std::nullopt;
        const qsizetype end = at + needle.size();
        if (end > size || !lowersTo(units + at, needle))
            continue;
        // The code point after the match decides whether its last one composes with it.
        if (end < size && !isPlain(units[end]))
            return std::nullopt;
        const bool splitsCrLfBefore = at > 0 && units[at - 1] == u'\r' && first == u'\n';
        const bool splitsCrLfAfter = end < size && needle.back() == u'\r' && units[end] == u'\n';
        if (!splitsCrLfBefore && !splitsCrLfAfter)
            return at;
    }
    return -1;
}

QString searchForm(const QString &text) {
    if (isBelow(text, 0x100))
        return latin1Lower(text);
    std::optional<QString> lowered = lowerEachCodePoint(text, Sigmas::asSigma);
    if (!lowered) {
        lowered = mapCase(text, u_strToLower);
        lowered->replace(QChar(finalSigma), QChar(sigma));
    }
    return normalized(*lowered);
}

QString normalized(const QString &text) {
    // Nothing below U+0300 decomposes or combines with what precedes it.
    if (isBelow(text, firstJoining))
        return text;
    return composition::composed(text);
}

bool equivalent(const QString &a, const QString &b) {
    if (a == b)
        return true;
    if (isAscii(a) && isAscii(b))
        return false;
    return normalized(a) == normalized(b);
}

QString toLower(const QString &text) {
    if (isBelow(text, 0x100))
        return latin1Lower(text);
    if (std::optional<QString> lowered = lowerEachCodePoint(text, Sigmas::asWritten))
        return *std::move(lowered);
    return mapCase(text, u_strToLower);
}

QString toUpper(const QString &text) {
    return isAscii(text) ? text.toUpper() : mapCase(text, u_strToUpper);
}

QList<Line> lines(QStringView text) {
    QList<Line> result;
    qsizetype start = 0;
    for (qsizetype feed = text.indexOf(u'\n'); feed >= 0; feed = text.indexOf(u'\n', start)) {
        const qsizetype end = feed > start && text[feed - 1] == u'\r' ? feed - 1 : feed;
        result.append({text.sliced(start, end - start), text.sliced(end, feed + 1 - end)});
        start = feed + 1;
    }
    result.append({text.sliced(start), {}});
    return result;
}

QStringView leadingHeadingMarks(QStringView line) {
    qsizetype count = 0;
    while (startsWith(line.sliced(count), u"#"))
        ++count;
    return line.first(count);
}

} // namespace unicodetext
