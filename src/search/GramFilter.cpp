/*
 * Narrows a byte search to the blocks that may hold a needle's start. Building lays the runs out
 * as consecutive block numbers and fills one bitmap per hash value, 64 blocks at a time, reading
 * new runs and shifting over the bits of runs an earlier filter already covers. A search then
 * intersects the bitmaps of the needle's grams once and walks the surviving blocks run by run.
 * Both sides must hash alike and agree on the reach, or blocks holding an occurrence would be
 * dropped.
 */
#include "search/GramFilter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr int hashBits = std::countr_zero(std::uint64_t(GramFilter::hashes));
static_assert(qsizetype(1) << hashBits == GramFilter::hashes);

// Multiplies the gram's four bytes as one number and keeps the top 10 bits, which gives an index
// from 0 to 1023. Different grams may share an index, which can only keep a block too many.
std::uint32_t hashOf(const char *gram) {
    std::uint32_t value = 0;
    std::memcpy(&value, gram, size_t(GramFilter::gramBytes));
    return (value * 2654435761U) >> (32 - hashBits);
}

// The first bit of `bits` in [from, to) that equals `set`, or `to`.
qsizetype firstBit(const std::vector<std::uint64_t> &bits, qsizetype from, qsizetype to, bool set) {
    while (from < to) {
        std::uint64_t word = bits[size_t(from / 64)];
        if (!set)
            word = ~word;
        // Clears the bits before `from`, which matters in the first word only: later rounds start
        // at a multiple of 64.
        word &= ~std::uint64_t(0) << (from % 64);
        // The bit found may lie past `to` in the same word, hence the limit.
        if (word)
            return std::min(to, from - from % 64 + std::countr_zero(word));
        from += 64 - from % 64;
    }
    return to;
}

} // namespace

std::vector<GramFilter::Copied>
GramFilter::copiedBlocks(const std::vector<std::uint32_t> &firstBlocks, const Previous &previous) {
    std::vector<Copied> copied;
    const std::vector<std::uint32_t> &before = previous.filter.m_firstBlocks;
    for (size_t run = 0; run + 1 < firstBlocks.size(); ++run) {
        const qsizetype same = previous.sameRuns[run];
        if (same < 0)
            continue;
        const qsizetype to = firstBlocks[run];
        const qsizetype from = before[size_t(same)];
        const qsizetype count = firstBlocks[run + 1] - to;
        // Joins runs that are neighbours in both filters, so that long unchanged stretches are
        // copied up to 64 blocks at a time. Blocks 0-2 taken from 5-7 and block 3 taken from 8
        // become one piece of 4 blocks.
        if (!copied.empty() && copied.back().to + copied.back().count == to &&
            copied.back().from + copied.back().count == from)
            copied.back().count += count;
        else
            copied.push_back({to, from, count});
    }
    return copied;
}

std::uint64_t GramFilter::bits(qsizetype hash, qsizetype from, qsizetype count) const {
    const std::uint64_t *bitmap = m_bitmaps.get() + hash * m_words;
    const qsizetype shift = from % 64;
    std::uint64_t value = bitmap[from / 64] >> shift;
    // The next word is read only when the bits cross into it, as it may not exist. From block 60 a
    // count of 10 takes 4 bits here and 6 from the next word.
    if (shift > 0 && shift + count > 64)
        value |= bitmap[from / 64 + 1] << (64 - shift);
    // A full 64 bits is returned unmasked, since shifting by 64 is undefined.
    return count < 64 ? value & ((std::uint64_t(1) << count) - 1) : value;
}

std::optional<GramFilter> GramFilter::build(QByteArrayView bytes, const std::vector<Run> &runs,
                                            const std::function<bool()> &cancelled,
                                            const std::optional<Previous> &previous) {
    GramFilter filter;
    filter.m_lengths.reserve(runs.size());
    for (const Run &run : runs)
        filter.m_lengths.push_back(run.end - run.begin);
    filter.m_firstBlocks.reserve(runs.size() + 1);
    qsizetype blocks = 0;
    for (const Run &run : runs) {
        filter.m_firstBlocks.push_back(std::uint32_t(blocks));
        // Rounds up, so 257 bytes take two blocks. An empty run still takes one, which keeps the
        // first blocks strictly rising.
        blocks += std::max<qsizetype>(1, (run.end - run.begin + blockBytes - 1) / blockBytes);
    }
    filter.m_firstBlocks.push_back(std::uint32_t(blocks));
    filter.m_words = (blocks + 63) / 64;
    filter.m_bitmaps =
        std::make_unique_for_overwrite<std::uint64_t[]>(size_t(hashes * filter.m_words));
    const std::vector<Copied> copied =
        previous ? copiedBlocks(filter.m_firstBlocks, *previous) : std::vector<Copied>();
    const auto isCopied = [&](size_t run) { return previous && previous->sameRuns[run] >= 0; };

    // The bits of 64 blocks at a time are gathered here, where they stay in the cache, and
    // then written to each hash value's bitmap.
    std::array<std::uint64_t, hashes> group{};
    const char *data = bytes.data();
    size_t run = 0;
    size_t copy = 0;
    for (qsizetype word = 0; word < filter.m_words; ++word) {
        if (cancelled && word % 4 == 0 && cancelled())
            return std::nullopt;
        const qsizetype first = word * 64;
        const qsizetype last = std::min(first + 64, blocks);
        // Stops at the run holding block `first`, which may have begun in an earlier word; the
        // closing entry of the first blocks ends the loop at the latest.
        while (filter.m_firstBlocks[run + 1] <= first)
            ++run;
        for (size_t i = run; i < runs.size() && filter.m_firstBlocks[i] < last; ++i) {
            if (isCopied(i))
                continue;
            const qsizetype runFirst = filter.m_firstBlocks[i];
            const qsizetype runLast = std::min<qsizetype>(last, filter.m_firstBlocks[i + 1]);
            for (qsizetype block = std::max(first, runFirst); block < runLast; ++block) {
                const std::uint64_t bit = std::uint64_t(1) << (block % 64);
                const qsizetype start = runs[i].begin + (block - runFirst) * blockBytes;
                // A needle starting on the block's last byte has grams up to 64 bytes further on,
                // so these count for this block too. No gram crosses the run's end, and a run
                // under 4 bytes sets no bit.
                const qsizetype stop =
                    std::min(start + blockBytes + reach, runs[i].end - gramBytes + 1);
                for (qsizetype at = start; at < stop; ++at)
                    group[hashOf(data + at)] |= bit;
            }
        }
        // The pieces rise by `to`, so one that ends before this word is never needed again.
        while (copy < copied.size() && copied[copy].to + copied[copy].count <= first)
            ++copy;
        for (size_t c = copy; c < copied.size() && copied[c].to < last; ++c) {
            const qsizetype begin = std::max(first, copied[c].to);
            const qsizetype end = std::min(last, copied[c].to + copied[c].count);
            const qsizetype from = copied[c].from + (begin - copied[c].to);
            // At most 64 bits are fetched per hash value, then moved to their place within this
            // word.
            for (qsizetype hash = 0; hash < hashes; ++hash)
                group[size_t(hash)] |= previous->filter.bits(hash, from, end - begin)
                                       << (begin - first);
        }
        for (qsizetype hash = 0; hash < hashes; ++hash) {
            // Bits past the last block are written as zero, which lets whole words be compared and
            // intersected.
            filter.m_bitmaps[size_t(hash * filter.m_words + word)] = group[size_t(hash)];
            group[size_t(hash)] = 0;
        }
    }
    return filter;
}

bool operator==(const GramFilter &a, const GramFilter &b) {
    return a.m_lengths == b.m_lengths && a.m_firstBlocks == b.m_firstBlocks &&
           a.m_words == b.m_words &&
           std::equal(a.m_bitmaps.get(), a.m_bitmaps.get() + GramFilter::hashes * a.m_words,
                      b.m_bitmaps.get());
}

std::optional<GramFilter::Candidates> GramFilter::candidates(QByteArrayView needle) const {
    if (needle.size() < gramBytes)
        return std::nullopt;
    std::vector<std::uint32_t> grams;
    // Takes the grams at offsets 0 to 64 at most, as far as each block's own grams are sure to
    // reach from any start in it.
    for (qsizetype at = 0; at <= std::min(needle.size() - gramBytes, reach); ++at)
        grams.push_back(hashOf(needle.data() + at));
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
    Candidates candidates;
    // Starts with every block kept; each gram's bitmap then removes the blocks without it.
    candidates.blocks.assign(size_t(m_words), ~std::uint64_t(0));
    for (const std::uint32_t gram : grams) {
        const std::uint64_t *bitmap = m_bitmaps.get() + qsizetype(gram) * m_words;
        for (qsizetype word = 0; word < m_words; ++word)
            candidates.blocks[size_t(word)] &= bitmap[word];
    }
    return candidates;
}

std::optional<GramFilter::Span> GramFilter::next(const Candidates &candidates, qsizetype run,
                                                 qsizetype from) const {
    const qsizetype length = m_lengths[size_t(run)];
    if (from >= length)
        return std::nullopt;
    const qsizetype first = m_firstBlocks[size_t(run)];
    const qsizetype last = m_firstBlocks[size_t(run) + 1];
    // Since `from` is below the run's length, its block lies within the run.
    const qsizetype kept = firstBit(candidates.blocks, first + from / blockBytes, last, true);
    if (kept == last)
        return std::nullopt;
    const qsizetype dropped = firstBit(candidates.blocks, kept, last, false);
    // The stretch is cut at both ends: in a run of 600 bytes with blocks 1 and 2 kept, `from` 300
    // gives 300 to 600, not 256 to 768. Passing the end back as `from` continues with the next
    // stretch.
    return Span{std::max(from, (kept - first) * blockBytes),
                std::min(length, (dropped - first) * blockBytes)};
}
