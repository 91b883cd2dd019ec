#include "search/GramFilter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr int hashBits = std::countr_zero(std::uint64_t(GramFilter::hashes));
static_assert(qsizetype(1) << hashBits == GramFilter::hashes);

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
        word &= ~std::uint64_t(0) << (from % 64);
        if (word)
            return std::min(to, from - from % 64 + std::countr_zero(word));
        from += 64 - from % 64;
    }
    return to;
}

} // namespace

std::optional<GramFilter> GramFilter::build(QByteArrayView bytes, const std::vector<Run> &runs,
                                            const std::function<bool()> &cancelled) {
    GramFilter filter;
    filter.m_runs = runs;
    filter.m_firstBlocks.reserve(runs.size() + 1);
    qsizetype blocks = 0;
    for (const Run &run : runs) {
        filter.m_firstBlocks.push_back(std::uint32_t(blocks));
        blocks += std::max<qsizetype>(1, (run.end - run.begin + blockBytes - 1) / blockBytes);
    }
    filter.m_firstBlocks.push_back(std::uint32_t(blocks));
    filter.m_words = (blocks + 63) / 64;
    filter.m_bitmaps.assign(size_t(hashes * filter.m_words), 0);

    // The bits of 64 blocks at a time are gathered here, where they stay in the cache, and
    // then written to each hash value's bitmap.
    std::array<std::uint64_t, hashes> group{};
    qsizetype groupIndex = 0;
    const auto flush = [&] {
        for (qsizetype hash = 0; hash < hashes; ++hash) {
            filter.m_bitmaps[size_t(hash * filter.m_words + groupIndex)] = group[size_t(hash)];
            group[size_t(hash)] = 0;
        }
    };
    const char *data = bytes.data();
    for (size_t i = 0; i < runs.size(); ++i) {
        if (cancelled && i % 256 == 0 && cancelled())
            return std::nullopt;
        const Run &run = runs[i];
        for (qsizetype block = filter.m_firstBlocks[i]; block < filter.m_firstBlocks[i + 1];
             ++block) {
            if (block / 64 != groupIndex) {
                flush();
                groupIndex = block / 64;
            }
            const std::uint64_t bit = std::uint64_t(1) << (block % 64);
            const qsizetype start = run.begin + (block - filter.m_firstBlocks[i]) * blockBytes;
            const qsizetype stop = std::min(start + blockBytes + reach, run.end - gramBytes + 1);
            for (qsizetype at = start; at < stop; ++at)
                group[hashOf(data + at)] |= bit;
        }
    }
    if (blocks > 0)
        flush();
    return filter;
}

std::optional<GramFilter::Candidates> GramFilter::candidates(QByteArrayView needle) const {
    if (needle.size() < gramBytes)
        return std::nullopt;
    std::vector<std::uint32_t> grams;
    for (qsizetype at = 0; at <= std::min(needle.size() - gramBytes, reach); ++at)
        grams.push_back(hashOf(needle.data() + at));
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
    Candidates candidates;
    candidates.blocks.assign(size_t(m_words), ~std::uint64_t(0));
    for (const std::uint32_t gram : grams) {
        const std::uint64_t *bitmap = m_bitmaps.data() + qsizetype(gram) * m_words;
        for (qsizetype word = 0; word < m_words; ++word)
            candidates.blocks[size_t(word)] &= bitmap[word];
    }
    return candidates;
}

std::optional<GramFilter::Span> GramFilter::next(const Candidates &candidates, qsizetype run,
                                                 qsizetype from) const {
    const qsizetype length = m_runs[size_t(run)].end - m_runs[size_t(run)].begin;
    if (from >= length)
        return std::nullopt;
    const qsizetype first = m_firstBlocks[size_t(run)];
    const qsizetype last = m_firstBlocks[size_t(run) + 1];
    const qsizetype kept = firstBit(candidates.blocks, first + from / blockBytes, last, true);
    if (kept == last)
        return std::nullopt;
    const qsizetype dropped = firstBit(candidates.blocks, kept, last, false);
    return Span{std::max(from, (kept - first) * blockBytes),
                std::min(length, (dropped - first) * blockBytes)};
}
