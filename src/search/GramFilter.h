#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Which parts of a set of byte runs may hold a run of bytes, told without reading them. Each run
// is cut into blocks; each block keeps which hashed 4-byte grams start in it or a little after
// it, one bitmap over all blocks per hash value. A needle can only start in a block that holds
// every gram of its first bytes, so a search reads only the blocks the needle's bitmaps share.
// The answer may keep blocks that hold no occurrence; it never drops one that does.
class GramFilter {
public:
    static constexpr qsizetype blockBytes = 256;
    static constexpr qsizetype gramBytes = 4;
    // How far past a block its grams are taken: the needle's grams within this many bytes of
    // its start are the ones compared.
    static constexpr qsizetype reach = 64;
    static constexpr qsizetype hashes = 1024;

    struct Run {
        qsizetype begin = 0;
        qsizetype end = 0;
        friend bool operator==(const Run &, const Run &) = default;
    };
    // Start positions within a run, counted from its beginning.
    struct Span {
        qsizetype begin = 0;
        qsizetype end = 0;
    };
    // The blocks where a needle may start.
    struct Candidates {
        std::vector<std::uint64_t> blocks;
    };

    // A filter made before, and for each run of the new one the run of that filter that holds
    // the very same bytes (-1 for none): those runs' blocks are copied, not read again.
    struct Previous {
        const GramFilter &filter;
        const std::vector<qsizetype> &sameRuns;
    };

    GramFilter() = default;
    // Made over `runs` of `bytes`, in order; none when `cancelled` says so before the end. Runs
    // whose blocks are copied from `previous` are not read: only their length counts.
    static std::optional<GramFilter> build(QByteArrayView bytes, const std::vector<Run> &runs,
                                           const std::function<bool()> &cancelled = {},
                                           const std::optional<Previous> &previous = {});

    // The blocks where `needle` may start; none when it is too short for a gram, then every
    // block may.
    std::optional<Candidates> candidates(QByteArrayView needle) const;

    // The first stretch of blocks of run `run` that `candidates` keeps, cut to the start
    // positions at or after `from`; none when no later block is kept.
    std::optional<Span> next(const Candidates &candidates, qsizetype run, qsizetype from) const;

    // Equal when made over runs of the same lengths holding the same bytes.
    friend bool operator==(const GramFilter &a, const GramFilter &b);

private:
    // Blocks taken from a previous filter: `count` blocks from its block `from` on become this
    // filter's blocks from `to` on.
    struct Copied {
        qsizetype to = 0;
        qsizetype from = 0;
        qsizetype count = 0;
    };
    static std::vector<Copied> copiedBlocks(const std::vector<std::uint32_t> &firstBlocks,
                                            const Previous &previous);
    // `count` (at most 64) bits of hash value `hash`'s bitmap from block `from` on.
    std::uint64_t bits(qsizetype hash, qsizetype from, qsizetype count) const;

    std::vector<qsizetype> m_lengths; // of each run
    // The first block of each run, and one past the last block of the last.
    std::vector<std::uint32_t> m_firstBlocks;
    qsizetype m_words = 0; // per hash value's bitmap
    // Every word is written as the filter is made, so none is cleared first.
    std::unique_ptr<std::uint64_t[]> m_bitmaps;
};
