#include "search/SearchIndex.h"

#include "story/CharacterPairs.h"
#include "story/UnicodeText.h"
#include "story/Utf8Boundaries.h"

#include <QHash>

#include <unicode/uchar.h>

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

using utf8::codePointAt;
using utf8::codePointBefore;
using utf8::isContinuation;

// Appends the UTF-8 form of `text`; a lone surrogate takes the three bytes of its code point,
// which no valid UTF-8 holds, so that no query ever matches it or across it.
void appendUtf8(QByteArray &out, QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        if (c < 0x80) {
            out.append(char(c));
        } else if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        } else {
            out.append(char(0xF0 | (c >> 18)));
            out.append(char(0x80 | ((c >> 12) & 0x3F)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        }
    }
}

bool isControl(char32_t c) {
    const auto kind = u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind == U_GCB_CONTROL || kind == U_GCB_CR || kind == U_GCB_LF;
}

// Whether two neighbouring code points, one of them ASCII, stand in different characters. With
// an ASCII code point on one side only these rules can join them: CR LF, a prepended mark before
// it, and an extending or spacing mark or a joiner after it. None when neither is ASCII.
std::optional<bool> separates(char32_t before, char32_t after) {
    if (before >= 0x80 && after >= 0x80)
        return std::nullopt;
    if (before == u'\r' && after == u'\n')
        return false;
    // No other rule joins two ASCII code points.
    if (before < 0x80 && after < 0x80)
        return true;
    if (isControl(before) || isControl(after))
        return true;
    const auto prepends = u_getIntPropertyValue(UChar32(before), UCHAR_GRAPHEME_CLUSTER_BREAK);
    const auto extends = u_getIntPropertyValue(UChar32(after), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return prepends != U_GCB_PREPEND && extends != U_GCB_EXTEND && extends != U_GCB_ZWJ &&
           extends != U_GCB_SPACING_MARK;
}

// Appends the search form of a text stored as UTF-8 and gives true, when all its code points are
// Latin-1: their search form is their Latin-1 lower case (A-Z and U+00C0-U+00DE but U+00D7 move
// 0x20 up), byte for byte. Anything else is left to the caller, `out` as it was.
bool appendLatin1SearchForm(QByteArray &out, QByteArrayView utf8) {
    const qsizetype start = out.size();
    out.resize(start + utf8.size());
    auto *to = reinterpret_cast<unsigned char *>(out.data() + start);
    const auto *from = reinterpret_cast<const unsigned char *>(utf8.data());
    const qsizetype size = utf8.size();
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char byte = from[i];
        if (byte < 0x80) {
            to[i] = byte >= 'A' && byte <= 'Z' ? byte + 0x20 : byte;
            continue;
        }
        if ((byte != 0xC2 && byte != 0xC3) || i + 1 >= size || !isContinuation(from[i + 1])) {
            out.resize(start);
            return false;
        }
        const unsigned char next = from[i + 1];
        to[i] = byte;
        to[i + 1] = byte == 0xC3 && next <= 0x9E && next != 0x97 ? next + 0x20 : next;
        ++i;
    }
    return true;
}

// The bit of a code point in a story's endings.
unsigned endingBit(char32_t c) {
    return (c * 0x9E3779B1u) >> 24;
}

// Marks in `endings` the non-ASCII code points of the run [begin, end) of `bytes` that are not
// joined to the code point after them. Any other code point that ends a character there is
// marked too: the marks only ever tell where a query cannot end.
void markEndings(const char *bytes, qsizetype begin, qsizetype end,
                 std::array<std::uint64_t, 4> &endings) {
    for (qsizetype at = begin; at < end;) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        const qsizetype next = at + utf8::length(lead);
        if (lead >= 0x80) {
            const char32_t c = codePointAt(bytes, at);
            if (next >= end || static_cast<unsigned char>(bytes[next]) < 0x80 ||
                !(unicodetext::isSureJoin(c, codePointAt(bytes, next)) ||
                  (c == U'\u200d' && utf8::joinsEmojiSequence(bytes, begin, next)))) {
                const unsigned bit = endingBit(c);
                endings[bit / 64] |= std::uint64_t(1) << (bit % 64);
            }
        }
        at = next;
    }
}

// Asks for the block of search forms in huge pages where the system offers them: a search visits
// every story, each in another part of the block, and with small pages nearly each visit would
// first look up where its page lies.
void adviseHugePages(char *block, qsizetype size) {
    constexpr auto huge = std::uintptr_t(2) << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(block) + huge - 1) & ~(huge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + std::uintptr_t(size)) & ~(huge - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace

std::vector<qsizetype> SearchIndex::sameStories(const QList<StoryNote> &stories,
                                                const Previous &previous) {
    // The stories of the previous index by where their text's bytes lie.
    QHash<const char *, qsizetype> previousTexts;
    previousTexts.reserve(previous.stories.size());
    for (qsizetype i = 0; i < previous.stories.size(); ++i) {
        const QByteArrayView text = previous.stories[i].text.utf8();
        if (!text.isEmpty())
            previousTexts.insert(text.data(), i);
    }
    std::vector<qsizetype> same(size_t(stories.size()), -1);
    std::vector<bool> taken(size_t(previous.stories.size()), false);
    for (qsizetype i = 0; i < stories.size(); ++i) {
        const StoryNote &story = stories[i];
        const QByteArrayView text = story.text.utf8();
        const auto found =
            text.isEmpty() ? previousTexts.cend() : previousTexts.constFind(text.data());
        if (found == previousTexts.cend() || taken[size_t(*found)])
            continue;
        const StoryNote &before = previous.stories[*found];
        if (before.text.utf8().size() != text.size() || before.title != story.title)
            continue;
        same[size_t(i)] = *found;
        taken[size_t(*found)] = true;
    }
    return same;
}

SearchIndex::Story SearchIndex::appendForms(QByteArray &block, const StoryNote &story) {
    Story forms;
    forms.begin = block.size();
    appendUtf8(block, unicodetext::searchForm(story.title));
    forms.textBegin = block.size();
    if (!appendLatin1SearchForm(block, story.text.utf8()))
        appendUtf8(block, unicodetext::searchForm(story.text.toString()));
    forms.end = block.size();
    forms.latin1 = true;
    for (qsizetype at = forms.begin; at < forms.end; ++at) {
        const auto byte = static_cast<unsigned char>(block[at]);
        forms.bytes[byte / 64] |= std::uint64_t(1) << (byte % 64);
        forms.latin1 = forms.latin1 && byte < 0xC4;
        ++m_byteCounts[byte];
    }
    if (!forms.latin1) {
        const char *bytes = block.constData();
        markEndings(bytes, forms.begin, forms.textBegin, forms.endings);
        markEndings(bytes, forms.textBegin, forms.end, forms.endings);
    }
    return forms;
}

std::vector<std::uint32_t> SearchIndex::blocksKept(const SearchIndex &previous,
                                                   const std::vector<qsizetype> &same) {
    // A block of forms is kept while the stories taken from it fill half of it at least; the
    // forms of the others are copied, so that a block is never held for a few stories.
    std::vector<qsizetype> used(previous.m_blocks.size(), 0);
    for (const qsizetype from : same) {
        if (from >= 0) {
            const Story &before = previous.m_stories[size_t(from)];
            used[before.block] += before.end - before.begin;
        }
    }
    std::vector<std::uint32_t> kept(previous.m_blocks.size(), notKept);
    for (size_t block = 0; block < kept.size(); ++block) {
        if (used[block] > 0 && used[block] * 2 >= previous.m_blocks[block]->size()) {
            kept[block] = std::uint32_t(m_blocks.size());
            m_blocks.push_back(previous.m_blocks[block]);
        }
    }
    return kept;
}

std::shared_ptr<const SearchIndex> SearchIndex::build(const QList<StoryNote> &stories,
                                                      const std::function<bool()> &cancelled,
                                                      const std::optional<Previous> &previous) {
    const std::vector<qsizetype> same =
        previous ? sameStories(stories, *previous) : std::vector<qsizetype>();
    auto index = std::make_shared<SearchIndex>();
    // This index's own block of forms comes first; the blocks of the previous index it keeps
    // follow.
    auto own = std::make_shared<QByteArray>();
    index->m_blocks.push_back(nullptr);
    const std::vector<std::uint32_t> kept =
        previous ? index->blocksKept(previous->index, same) : std::vector<std::uint32_t>();
    qsizetype expected = 0;
    for (qsizetype i = 0; i < stories.size(); ++i) {
        const qsizetype from = previous ? same[size_t(i)] : -1;
        if (from < 0)
            expected += stories[i].title.size() * 3 + stories[i].text.utf8().size();
        else if (const Story &before = previous->index.m_stories[size_t(from)];
                 kept[before.block] == notKept)
            expected += before.end - before.begin;
    }
    own->reserve(expected);
    adviseHugePages(own->data(), expected);
    index->m_stories.reserve(size_t(stories.size()));
    if (previous) {
        // The stories taken over count as they did in the previous index; the others leave
        // its counts.
        const SearchIndex &before = previous->index;
        index->m_byteCounts = before.m_byteCounts;
        std::vector<bool> taken(before.m_stories.size(), false);
        for (const qsizetype from : same) {
            if (from >= 0)
                taken[size_t(from)] = true;
        }
        for (size_t i = 0; i < taken.size(); ++i) {
            if (taken[i])
                continue;
            const Story &gone = before.m_stories[i];
            for (qsizetype at = gone.begin; at < gone.end; ++at)
                --index->m_byteCounts[static_cast<unsigned char>(gone.forms[at])];
        }
    }
    std::vector<GramFilter::Run> runs;
    runs.reserve(size_t(stories.size()));
    for (qsizetype i = 0; i < stories.size(); ++i) {
        if (cancelled && i % 256 == 0 && cancelled())
            return nullptr;
        const qsizetype from = previous ? same[size_t(i)] : -1;
        Story forms;
        if (from < 0) {
            forms = index->appendForms(*own, stories[i]);
        } else {
            const Story &before = previous->index.m_stories[size_t(from)];
            forms = before;
            forms.block = kept[before.block];
            if (forms.block == notKept) {
                forms.block = 0;
                forms.begin = own->size();
                own->append(before.forms + before.begin, before.end - before.begin);
                forms.textBegin = forms.begin + (before.textBegin - before.begin);
                forms.end = own->size();
            }
        }
        // Only the runs of the stories not taken over are read, all in this index's own block.
        runs.push_back({forms.begin, forms.end});
        index->m_stories.push_back(forms);
    }
    index->m_blocks.front() = own;
    for (Story &story : index->m_stories)
        story.forms = index->m_blocks[story.block]->constData();
    std::optional<GramFilter::Previous> previousGrams;
    if (previous)
        previousGrams.emplace(GramFilter::Previous{previous->index.m_grams, same});
    std::optional<GramFilter> grams = GramFilter::build(*own, runs, cancelled, previousGrams);
    if (!grams)
        return nullptr;
    index->m_grams = std::move(*grams);
    return index;
}

bool operator==(const SearchIndex &a, const SearchIndex &b) {
    if (a.m_stories.size() != b.m_stories.size() || a.m_byteCounts != b.m_byteCounts ||
        !(a.m_grams == b.m_grams))
        return false;
    for (size_t i = 0; i < a.m_stories.size(); ++i) {
        const SearchIndex::Story &x = a.m_stories[i];
        const SearchIndex::Story &y = b.m_stories[i];
        if (x.bytes != y.bytes || x.endings != y.endings || x.latin1 != y.latin1 ||
            x.textBegin - x.begin != y.textBegin - y.begin ||
            QByteArrayView(x.forms + x.begin, x.end - x.begin) !=
                QByteArrayView(y.forms + y.begin, y.end - y.begin))
            return false;
    }
    return true;
}

std::optional<SearchIndex::Needle> SearchIndex::needle(const QString &searchForm) const {
    if (searchForm.isEmpty())
        return std::nullopt;
    Needle needle;
    appendUtf8(needle.bytes, searchForm);
    needle.first = codePointAt(needle.bytes.constData(), 0);
    needle.last = codePointBefore(needle.bytes.constData(), 0, needle.bytes.size());
    const auto countAt = [&](qsizetype i) {
        return m_byteCounts[static_cast<unsigned char>(needle.bytes[i])];
    };
    for (qsizetype i = 1; i < needle.bytes.size(); ++i) {
        if (countAt(i) < countAt(needle.rarest))
            needle.rarest = i;
    }
    for (qsizetype i = 0; i < needle.bytes.size(); ++i) {
        if (i != needle.rarest && (needle.second < 0 || countAt(i) < countAt(needle.second)))
            needle.second = i;
    }
    needle.candidates = m_grams.candidates(needle.bytes);
    return needle;
}

bool SearchIndex::isWholeRun(const char *bytes, qsizetype begin, qsizetype end, qsizetype at,
                             const Needle &needle, utf8::Boundaries &characters) {
    const qsizetype after = at + needle.bytes.size();
    const std::optional<bool> startsCharacter =
        at == begin ? std::optional(true)
                    : separates(codePointBefore(bytes, begin, at), needle.first);
    const std::optional<bool> endsCharacter =
        after == end ? std::optional(true) : separates(needle.last, codePointAt(bytes, after));
    if (startsCharacter && endsCharacter)
        return *startsCharacter && *endsCharacter;
    if ((startsCharacter && !*startsCharacter) || (endsCharacter && !*endsCharacter))
        return false;
    // Two non-ASCII code points meet: the character rules decide, over the stretch around them.
    return characters.isBoundary(at) && characters.isBoundary(after);
}

qsizetype SearchIndex::findIn(const char *bytes, qsizetype begin, qsizetype end, qsizetype from,
                              qsizetype until, const Needle &needle, utf8::Boundaries &characters) {
    // Occurrences are found in the order they start by the needle's two rarest bytes, which
    // stop the scan least often.
    const qsizetype length = needle.bytes.size();
    const qsizetype rarest = needle.rarest;
    const qsizetype lastStart = std::min(end - length, until - 1);
    const auto occursAt = [&](qsizetype start) {
        return std::memcmp(bytes + start, needle.bytes.constData(), size_t(length)) == 0 &&
               isWholeRun(bytes, begin, end, start, needle, characters);
    };
    qsizetype start = std::max(from, begin);
#if defined(__SSE2__)
    // Sixteen places at a time, each where both bytes stand.
    if (needle.second >= 0) {
        const __m128i first = _mm_set1_epi8(needle.bytes[rarest]);
        const __m128i second = _mm_set1_epi8(needle.bytes[needle.second]);
        for (; start + 15 <= lastStart; start += 16) {
            const auto *at = bytes + start;
            const __m128i firsts = _mm_cmpeq_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + rarest)), first);
            const __m128i seconds = _mm_cmpeq_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + needle.second)), second);
            for (auto both = unsigned(_mm_movemask_epi8(_mm_and_si128(firsts, seconds))); both;
                 both &= both - 1) {
                if (occursAt(start + std::countr_zero(both)))
                    return start + std::countr_zero(both);
            }
        }
    }
#endif
    const char anchor = needle.bytes[rarest];
    for (qsizetype at = start + rarest; at <= lastStart + rarest; ++at) {
        const void *found = std::memchr(bytes + at, anchor, size_t(lastStart + rarest + 1 - at));
        if (!found)
            return -1;
        at = static_cast<const char *>(found) - bytes;
        if (occursAt(at - rarest))
            return at - rarest;
    }
    return -1;
}

qsizetype SearchIndex::find(qsizetype index, const Needle &needle, qsizetype from) const {
    const Story &story = m_stories[size_t(index)];
    for (const char byte : needle.bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (!(story.bytes[value / 64] & (std::uint64_t(1) << (value % 64))))
            return -1;
    }
    // The endings of a story of Latin-1 code points are not marked; its bytes decide above.
    if (needle.last >= 0x80 && !story.latin1) {
        const unsigned bit = endingBit(needle.last);
        if (!(story.endings[bit / 64] & (std::uint64_t(1) << (bit % 64))))
            return -1;
    }
    // Beside Latin-1 code points an ASCII character that is no control is a character of its
    // own wherever it stands: the story holds it, somewhere from the start.
    const auto single = static_cast<unsigned char>(needle.bytes.front());
    if (from == 0 && story.latin1 && needle.bytes.size() == 1 && single >= 0x20 && single < 0x7F)
        return 0;
    const char *bytes = story.forms;
    StoryCharacters characters{{bytes, story.begin, story.textBegin},
                               {bytes, story.textBegin, story.end}};
    if (!needle.candidates) {
        const qsizetype found =
            findStarting(story, story.begin + from, story.end, needle, characters);
        return found < 0 ? -1 : found - story.begin;
    }
    for (std::optional<GramFilter::Span> span = m_grams.next(*needle.candidates, index, from); span;
         span = m_grams.next(*needle.candidates, index, span->end)) {
        const qsizetype found = findStarting(story, story.begin + span->begin,
                                             story.begin + span->end, needle, characters);
        if (found >= 0)
            return found - story.begin;
    }
    return -1;
}

qsizetype SearchIndex::findStarting(const Story &story, qsizetype from, qsizetype until,
                                    const Needle &needle, StoryCharacters &characters) const {
    qsizetype found = -1;
    if (from < story.textBegin)
        found = findIn(story.forms, story.begin, story.textBegin, from,
                       std::min(until, story.textBegin), needle, characters.title);
    if (found < 0 && until > story.textBegin)
        found = findIn(story.forms, story.textBegin, story.end, std::max(from, story.textBegin),
                       until, needle, characters.text);
    return found;
}

void SearchIndex::prefetch(qsizetype index, qsizetype from) const {
    // A search reads on from there, often for a few hundred bytes.
    const Story &story = m_stories[size_t(index)];
    const char *at = story.forms + story.begin + from;
    for (int line = 0; line < 4; ++line)
        __builtin_prefetch(at + line * 64);
}
