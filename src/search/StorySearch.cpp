/*
 * Answers which stories pass the query and beat filter from layers of cached work, each filled on
 * first need, so even a plain question such as count() may change members. Matches of the query
 * sit in m_answers as a stack that narrows as the query grows; passing() combines them with status
 * and beat into indices, which copied() turns into lists or count() tallies. Changing the query or
 * beat drops just the lists and counts, while replacing the stories drops everything, the index
 * included. An index for the new stories must therefore be set after storiesReplaced(), not
 * before.
 */
#include "search/StorySearch.h"

#include "search/WorkerParts.h"
#include "story/SearchFormStretches.h"
#include "story/UnicodeText.h"

namespace {

// How many stories one thread takes at a time while a search is split: many in the index, where
// a story takes little; fewer when the texts themselves are read, where one story may take a
// thousand times another, so that the threads end together.
constexpr qsizetype storiesPerPart = 4096;
constexpr qsizetype storiesPerReadPart = 128;

// Rounds up, so a last, shorter part is counted: 4097 stories at 4096 a part give 8192 / 4096 = 2.
// No stories give 0 parts, and runParts() then calls nothing.
qsizetype partsFor(qsizetype count, qsizetype perPart) {
    return (count + perPart - 1) / perPart;
}

// Appends the matches of the parts, in order, to `answer`.
template <typename Answer> void join(const std::vector<Answer> &parts, Answer &answer) {
    size_t total = 0;
    for (const Answer &found : parts)
        total += found.stories.size();
    answer.stories.reserve(total);
    answer.from.reserve(total);
    for (const Answer &found : parts) {
        answer.stories.insert(answer.stories.end(), found.stories.begin(), found.stories.end());
        answer.from.insert(answer.from.end(), found.from.begin(), found.from.end());
    }
}

} // namespace

StorySearch::StorySearch(const QList<StoryNote> &stories) : m_stories(stories) {}

void StorySearch::setQuery(const QString &query) {
    m_query = unicodetext::searchForm(unicodetext::trimmedWhiteSpace(query).toString());
    // m_answers is left alone here: answer() later drops the entries the new query does not extend
    // and narrows from the rest.
    forgetLists();
}

void StorySearch::setBeat(const std::optional<QString> &beat) {
    m_beat = beat ? std::optional(unicodetext::normalized(*beat)) : std::nullopt;
    forgetLists();
}

bool StorySearch::isSearching() const {
    return !m_query.isEmpty();
}

// Touches no member, which is what lets it run on another thread. Statuses serve directly as array
// indices here and in the rest of the class, so their values must run from 0 without gaps.
StorySearch::Split StorySearch::split(const QList<StoryNote> &stories) {
    Split split;
    split.statuses.reserve(size_t(stories.size()));
    std::array<qsizetype, EnumCases<Status>::all.size()> counts{};
    for (const StoryNote &note : stories) {
        split.statuses.push_back(note.status);
        ++counts[size_t(note.status)];
    }
    // The first pass counted the stories of each status, so each list gets its full size at once
    // and does not grow while being filled.
    for (Status status : allCases<Status>())
        split.byStatus[size_t(status)].reserve(counts[size_t(status)]);
    for (const StoryNote &note : stories)
        split.byStatus[size_t(note.status)].append(note);
    return split;
}

StorySearch::Released StorySearch::storiesReplaced(std::optional<Split> split) {
    Released released;
    const auto release = [&released](std::optional<QList<StoryNote>> &list) {
        if (list)
            released.push_back(std::move(*list));
        // An optional moved from still holds a value, an emptied list; without the reset it would
        // pass for a list already made.
        list.reset();
    };
    release(m_results);
    for (std::optional<QList<StoryNote>> &list : m_filtered)
        release(list);
    for (std::optional<QList<StoryNote>> &list : m_byStatus)
        release(list);
    m_index.reset();
    m_answers.clear();
    m_normalizedBeats.reset();
    // Comes after the lists were moved out, since it would otherwise destroy them here instead of
    // handing them to the caller. What is left for it to drop is the counts and statuses, and it
    // must run before the new split is stored or it would erase that too.
    statusesChanging();
    if (split) {
        m_statuses = std::move(split->statuses);
        for (Status status : allCases<Status>())
            m_byStatus[size_t(status)] = std::move(split->byStatus[size_t(status)]);
    }
    return released;
}

// The answers, composed beats and index stay, as none of them depends on a status.
void StorySearch::statusesChanging() {
    forgetLists();
    m_statuses.reset();
    for (std::optional<QList<StoryNote>> &list : m_byStatus)
        list.reset();
}

void StorySearch::setIndex(std::shared_ptr<const SearchIndex> index) {
    m_index = std::move(index);
    // Positions found by reading the texts are not the index's.
    m_answers.clear();
}

bool StorySearch::readContains(const StoryNote &story, const QString &query) const {
    const auto contains = [&query](const QString &original) {
        // A position, even -1, settles the question without building the search form; no value
        // means this shortcut cannot tell, and the whole form is made and searched.
        if (const std::optional<qsizetype> at = unicodetext::indexInLowerCase(original, query))
            return *at >= 0;
        return unicodetext::contains(unicodetext::searchForm(original), query);
    };
    return contains(story.title) || unicodetext::searchFormContains(story.text.utf8(), query);
}

// Without `narrowed`, every story is searched from offset 0. With it, `i` counts through the
// earlier matches, and storyAt() and fromAt() translate it to a story's index and to where its
// search may begin. Threads share `answer.query` for reading and write only to their own part.
void StorySearch::search(const Answer *narrowed, Answer &answer) const {
    const auto count = narrowed ? qsizetype(narrowed->stories.size()) : m_stories.size();
    const auto storyAt = [&](qsizetype i) {
        return narrowed ? qsizetype(narrowed->stories[size_t(i)]) : i;
    };
    const auto fromAt = [&](qsizetype i) {
        return narrowed ? qsizetype(narrowed->from[size_t(i)]) : 0;
    };
    // The stories are searched in parts, on several threads, each part's matches kept apart
    // and joined in order at the end.
    if (!m_index) {
        std::vector<Answer> parts(size_t(partsFor(count, storiesPerReadPart)));
        runParts(qsizetype(parts.size()), [&](qsizetype part) {
            Answer &found = parts[size_t(part)];
            // The last part may be short: 300 stories at 128 a part make 3 parts, the last
            // covering 256 up to 300.
            const qsizetype end = std::min(count, (part + 1) * storiesPerReadPart);
            for (qsizetype i = part * storiesPerReadPart; i < end; ++i) {
                if (readContains(m_stories[storyAt(i)], answer.query)) {
                    found.stories.push_back(std::uint32_t(storyAt(i)));
                    // Reading yields no offset that suits the index, so 0 is kept, a bound that is
                    // never too late.
                    found.from.push_back(0);
                }
            }
        });
        join(parts, answer);
        return;
    }
    const std::optional<SearchIndex::Needle> needle = m_index->needle(answer.query);
    if (!needle)
        return;
    std::vector<Answer> parts(size_t(partsFor(count, storiesPerPart)));
    runParts(qsizetype(parts.size()), [&](qsizetype part) {
        Answer &found = parts[size_t(part)];
        const qsizetype end = std::min(count, (part + 1) * storiesPerPart);
        // Each story's text lies elsewhere in memory; asking for it a few stories ahead
        // overlaps the waits.
        constexpr qsizetype ahead = 8;
        for (qsizetype i = part * storiesPerPart; i < end; ++i) {
            // Looks ahead only within this part, as stories beyond `end` belong to another one.
            if (i + ahead < end)
                m_index->prefetch(storyAt(i + ahead), fromAt(i + ahead));
            const qsizetype at = m_index->find(storyAt(i), *needle, fromAt(i));
            if (at >= 0) {
                found.stories.push_back(std::uint32_t(storyAt(i)));
                found.from.push_back(std::uint32_t(at));
            }
        }
    });
    join(parts, answer);
}

// After "s", "st" and "sto" were asked for, going back to "st" pops "sto" and returns the kept
// answer; changing to "sa" pops down to "s" and searches only its matches. The reference returned
// holds until m_answers next changes.
const StorySearch::Answer &StorySearch::answer() {
    // A query that extends an earlier one by whole characters can only match stories that the
    // earlier one matched, from where it occurred on.
    const auto extends = [this](const QString &earlier) {
        return m_query.startsWith(earlier) &&
               unicodetext::isCharacterBoundary(m_query, earlier.size());
    };
    while (!m_answers.empty() && !extends(m_answers.back().query))
        m_answers.pop_back();
    if (!m_answers.empty() && m_answers.back().query == m_query)
        return m_answers.back();
    Answer next{m_query, {}, {}};
    // Must finish before the push below, which may move the vector's elements and leave the
    // pointer to the last answer dangling.
    search(m_answers.empty() ? nullptr : &m_answers.back(), next);
    m_answers.push_back(std::move(next));
    return m_answers.back();
}

// Needs m_beat to be set, which passing() checks first. The beats of all stories are composed once
// and outlive changes of the filter; a story without a beat does not match.
bool StorySearch::hasBeat(qsizetype index) {
    if (!m_normalizedBeats) {
        m_normalizedBeats.emplace();
        m_normalizedBeats->reserve(size_t(m_stories.size()));
        for (const StoryNote &note : m_stories) {
            m_normalizedBeats->push_back(
                note.beat ? std::optional(unicodetext::normalized(*note.beat)) : std::nullopt);
        }
    }
    const std::optional<QString> &noteBeat = (*m_normalizedBeats)[size_t(index)];
    return noteBeat && *noteBeat == *m_beat;
}

const std::vector<Status> &StorySearch::statuses() {
    if (!m_statuses) {
        m_statuses.emplace();
        m_statuses->reserve(size_t(m_stories.size()));
        for (const StoryNote &note : m_stories)
            m_statuses->push_back(note.status);
    }
    return *m_statuses;
}

// Indices come out ascending in both branches, since answers are ascending too, and so the copied
// lists keep the order of the stories. Without a status, stories of every status are considered.
std::vector<std::uint32_t> StorySearch::passing(std::optional<Status> status) {
    const std::vector<Status> &statusOf = statuses();
    std::vector<std::uint32_t> indices;
    const auto consider = [&](std::uint32_t i) {
        if ((!status || statusOf[i] == *status) && (!m_beat || hasBeat(i)))
            indices.push_back(i);
    };
    if (m_query.isEmpty()) {
        for (qsizetype i = 0; i < m_stories.size(); ++i)
            consider(std::uint32_t(i));
    } else {
        for (const std::uint32_t i : answer().stories)
            consider(i);
    }
    return indices;
}

// Comparing sizes is enough because an answer holds a story at most once. A beat filter always
// gives false, even if all stories share that beat; the lists are then copied, with the same
// content.
bool StorySearch::everyStoryPasses() {
    return !m_beat && (m_query.isEmpty() || qsizetype(answer().stories.size()) == m_stories.size());
}

QList<StoryNote> StorySearch::copied(const std::vector<std::uint32_t> &indices) const {
    // Copying a story touches the shared header of its identifier and title, which lie all over
    // the heap; asking for them a few stories ahead overlaps those memory reads.
    constexpr size_t ahead = 8;
    // The 1 asks for the memory for writing, because copying a string raises the reference count
    // in its header. The casts only reach that header; no text is changed.
    const auto prefetch = [](const StoryNote &note) {
        for (const QString *text : {&note.id, &note.title})
            __builtin_prefetch(const_cast<QString *>(text)->data_ptr().d_ptr(), 1);
        if (note.beat)
            __builtin_prefetch(const_cast<QString &>(*note.beat).data_ptr().d_ptr(), 1);
    };
    QList<StoryNote> result;
    result.reserve(qsizetype(indices.size()));
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i + ahead < indices.size())
            prefetch(m_stories[indices[i + ahead]]);
        result.append(m_stories[indices[i]]);
    }
    return result;
}

// m_byStatus stays, as it does not depend on the query or beat.
void StorySearch::forgetLists() {
    m_results.reset();
    m_counts.reset();
    for (std::optional<QList<StoryNote>> &list : m_filtered)
        list.reset();
}

QList<StoryNote> StorySearch::filtered(Status status) {
    std::optional<QList<StoryNote>> &list = m_filtered[size_t(status)];
    if (!list) {
        if (everyStoryPasses()) {
            std::optional<QList<StoryNote>> &all = m_byStatus[size_t(status)];
            if (!all)
                all = copied(passing(status));
            // Shares its data with the m_byStatus list, so clearing a query brings the full list
            // back without copying stories again.
            list = all;
        } else {
            list = copied(passing(status));
        }
    }
    return *list;
}

QList<StoryNote> StorySearch::results() {
    // When every story passes, this shares the owner's list instead of copying it story by story.
    if (!m_results)
        m_results = everyStoryPasses() ? m_stories : copied(passing(std::nullopt));
    return *m_results;
}

qsizetype StorySearch::count(Status status) {
    if (!m_counts) {
        m_counts.emplace();
        m_counts->fill(0);
        const std::vector<Status> &statusOf = statuses();
        // One walk tallies all statuses, so asking for the others afterwards costs a lookup.
        for (const std::uint32_t i : passing(std::nullopt))
            ++(*m_counts)[size_t(statusOf[i])];
    }
    return (*m_counts)[size_t(status)];
}

// Each passing story has exactly one status, so the sum equals the size of results() without
// making that list.
qsizetype StorySearch::resultCount() {
    qsizetype all = 0;
    for (Status status : allCases<Status>())
        all += count(status);
    return all;
}
