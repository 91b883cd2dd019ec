#pragma once

#include "search/GramFilter.h"
#include "story/StoryNote.h"
#include "story/Utf8Boundaries.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What searches of one list of stories compare, made once after a read: the search form
// (unicodetext::searchForm) of every story's title and of its text, as UTF-8, one after the
// other in large blocks (an index made after a patched read shares the blocks of the one before
// for the stories it took over). A query then is a run of bytes found in place, with no text
// decoded and no lower-casing done while typing. The positions it gives are byte offsets into the
// story's title and text taken as one run (the title first); they only ever bound later searches. A
// GramFilter over those runs tells which parts of a story a query longer than a few bytes may
// start in, so that the rest is not read.
class SearchIndex {
public:
    // A query made ready for finding: its search form as UTF-8, the code points at its ends,
    // which of its bytes is rarest in the stories' texts and which is next (-1 when it has one
    // byte), which a search looks for first, and the blocks of the stories where it may start
    // (none: it is too short to tell).
    struct Needle {
        QByteArray bytes;
        char32_t first = 0;
        char32_t last = 0;
        qsizetype rarest = 0;
        qsizetype second = -1;
        std::optional<GramFilter::Candidates> candidates;
    };

    // An index made before, with the stories it was made from.
    struct Previous {
        const QList<StoryNote> &stories;
        const SearchIndex &index;
    };

    // Made from the stories, in their order; none when `cancelled` says so before the end. The
    // search forms of stories that hold the very text (the same bytes in memory) and title as a
    // story of `previous` are taken from it: a read that patched the last list keeps most.
    static std::shared_ptr<const SearchIndex> build(const QList<StoryNote> &stories,
                                                    const std::function<bool()> &cancelled = {},
                                                    const std::optional<Previous> &previous = {});

    // The query in search form (trimmed, lower-cased, composed), ready to be found; none when it
    // is empty.
    std::optional<Needle> needle(const QString &searchForm) const;

    // Whether `needle` occurs as a whole run of characters in the search form of story `index`'s
    // title or text at or after `from`: a place no later than its first occurrence there, where
    // a longer query that extends it is to be looked for, or -1.
    qsizetype find(qsizetype index, const Needle &needle, qsizetype from) const;

    // Asks the memory of the story's title and text from `from` on to be brought near, ahead of
    // a search of it.
    void prefetch(qsizetype index, qsizetype from) const;

    // Equal when made over stories with the same titles and texts, in the same order.
    friend bool operator==(const SearchIndex &a, const SearchIndex &b);

private:
    struct Story {
        // The block of forms that holds the story's (an index into m_blocks) and where it lies.
        std::uint32_t block = 0;
        const char *forms = nullptr;
        qsizetype begin = 0; // where the title's search form starts in that block
        qsizetype textBegin = 0;
        qsizetype end = 0;
        // Which bytes the title and text hold, and whether all their code points are Latin-1.
        std::array<std::uint64_t, 4> bytes{};
        // Which non-ASCII code points end a character somewhere in the title or text, hashed:
        // a query can only be found where its last code point does.
        std::array<std::uint64_t, 4> endings{};
        bool latin1 = false;
    };
    // The character boundaries of a story's title and of its text, kept while a search reads
    // the story, so that each stretch of them is segmented once.
    struct StoryCharacters {
        utf8::Boundaries title;
        utf8::Boundaries text;
    };
    // For each story, the story of `previous` that holds the very same text (the same bytes in
    // memory) and title, or -1; each story of `previous` is taken once at most.
    static std::vector<qsizetype> sameStories(const QList<StoryNote> &stories,
                                              const Previous &previous);
    // Appends the search forms of a story to `block`, counts their bytes, and says where they
    // lie.
    Story appendForms(QByteArray &block, const StoryNote &story);
    // Which of the blocks of `previous` this index keeps, where it keeps them (notKept: the
    // stories taken from there are copied).
    static constexpr std::uint32_t notKept = ~std::uint32_t(0);
    std::vector<std::uint32_t> blocksKept(const SearchIndex &previous,
                                          const std::vector<qsizetype> &same);

    // The first occurrence in the run [begin, end) that starts in [from, until), or -1.
    static qsizetype findIn(const char *bytes, qsizetype begin, qsizetype end, qsizetype from,
                            qsizetype until, const Needle &needle, utf8::Boundaries &characters);
    // The same in a story's title, then in its text.
    qsizetype findStarting(const Story &story, qsizetype from, qsizetype until,
                           const Needle &needle, StoryCharacters &characters) const;
    static bool isWholeRun(const char *bytes, qsizetype begin, qsizetype end, qsizetype at,
                           const Needle &needle, utf8::Boundaries &characters);

    std::vector<Story> m_stories;
    // The blocks the stories' forms lie in: this index's own first, then blocks of earlier
    // indexes whose stories it took over, shared with them.
    std::vector<std::shared_ptr<const QByteArray>> m_blocks;
    // How often each byte occurs in the search forms.
    std::array<qsizetype, 256> m_byteCounts{};
    // Over each story's title and text taken as one run.
    GramFilter m_grams;
};
