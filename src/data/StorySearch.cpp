/*
 * Finds the stories that pass a query and a beat filter, in all or by status. It keeps one match
 * flag per story and builds lists from the flags when asked, each kept until something it depends
 * on changes. The stories belong to the caller and are held by reference, so the caller has to
 * report a replaced list or changed statuses, or old results would be returned.
 */
#include "data/StorySearch.h"

#include "data/UnicodeText.h"

StorySearch::StorySearch(const QList<StoryNote> &stories) : m_stories(stories) {}

void StorySearch::setQuery(const QString &query) {
    // A query of white space alone becomes empty here and counts as no search.
    m_query = unicodetext::searchForm(unicodetext::trimmedWhiteSpace(query).toString());
    forgetLists();
}

void StorySearch::setBeat(const std::optional<QString> &beat) {
    m_beat = beat ? std::optional(unicodetext::normalized(*beat)) : std::nullopt;
    forgetLists();
}

bool StorySearch::isSearching() const {
    return !m_query.isEmpty();
}

void StorySearch::storiesReplaced() {
    // Everything kept per story goes by its index, which means nothing in a new list.
    m_searched.clear();
    m_normalizedBeats.reset();
    m_matchesValid = false;
    forgetLists();
    for (std::optional<QList<StoryNote>> &list : m_byStatus)
        list.reset();
}

// The match flags stay, since a status plays no part in the query or the beat filter.
void StorySearch::statusesChanging() {
    forgetLists();
    for (std::optional<QList<StoryNote>> &list : m_byStatus)
        list.reset();
}

bool StorySearch::lowerCaseContains(const QString &original, SearchedText &searched,
                                    const QString &query) {
    using namespace unicodetext;
    if (!searched.lowered) {
        // Starts where the previous, shorter query was found, as a longer one cannot occur
        // earlier. In "a report on art", "ar" is found at 12, and "art" is then sought from 12. A
        // miss moves the start to the end. If the direct search gives no answer, the converted
        // text is made once and kept.
        if (const std::optional<qsizetype> at = indexInLowerCase(original, query, searched.from)) {
            searched.from = *at < 0 ? original.size() : *at;
            return *at >= 0;
        }
        searched.lowered = searchForm(original);
    }
    return contains(*searched.lowered, query);
}

bool StorySearch::passesQuery(qsizetype index, const QString &query) {
    const StoryNote &note = m_stories[index];
    SearchedStory &searched = m_searched[size_t(index)];
    // The text is searched only when the title does not match. Its starting point may then stem
    // from an older query, which is still early enough.
    return lowerCaseContains(note.title, searched.title, query) ||
           lowerCaseContains(note.text, searched.text, query);
}

bool StorySearch::hasBeat(qsizetype index, const QString &beat) {
    if (!m_normalizedBeats) {
        // Built at the first use of a beat filter, with an entry for stories without a beat too,
        // so that positions agree with m_stories.
        m_normalizedBeats.emplace();
        m_normalizedBeats->reserve(size_t(m_stories.size()));
        for (const StoryNote &note : m_stories) {
            m_normalizedBeats->push_back(
                note.beat ? std::optional(unicodetext::normalized(*note.beat)) : std::nullopt);
        }
    }
    const std::optional<QString> &noteBeat = (*m_normalizedBeats)[size_t(index)];
    return noteBeat && *noteBeat == beat;
}

const std::vector<bool> &StorySearch::matches() {
    const QString &query = m_query;
    const std::optional<QString> &beat = m_beat;
    if (m_matchesValid && m_matchedQuery == query && m_matchedBeat == beat)
        return m_matches;

    // A query that extends the previous one by whole characters can only match stories that the
    // previous one matched, so typing narrows the last result instead of searching again.
    const bool narrowing = m_matchesValid && m_matchedBeat == beat &&
                           query.startsWith(m_matchedQuery) &&
                           unicodetext::isCharacterBoundary(query, m_matchedQuery.size());
    // A fresh search puts every story back in play and starts from the beginning of each text.
    // Converted texts are kept, as the stories are the same.
    if (!narrowing) {
        m_matches.assign(size_t(m_stories.size()), true);
        for (SearchedStory &searched : m_searched)
            searched.title.from = searched.text.from = 0;
    }
    m_searched.resize(size_t(m_stories.size()));
    m_matchCount = 0;
    for (qsizetype i = 0; i < m_stories.size(); ++i) {
        // A story already ruled out is not tested again; this is what makes narrowing cheap.
        if (m_matches[size_t(i)])
            m_matches[size_t(i)] =
                (!beat || hasBeat(i, *beat)) && (query.isEmpty() || passesQuery(i, query));
        m_matchCount += m_matches[size_t(i)] ? 1 : 0;
    }
    m_matchedQuery = query;
    m_matchedBeat = beat;
    m_matchesValid = true;
    forgetLists();
    return m_matches;
}

QList<StoryNote> StorySearch::passing(std::optional<Status> status) {
    const std::vector<bool> &passes = matches();
    // When every story passes, the whole list is returned as a shared copy. The lists by status in
    // m_byStatus outlive changes of query and filter, so clearing a search brings them back
    // without copying stories.
    if (m_matchCount == m_stories.size()) {
        if (!status)
            return m_stories;
        std::optional<QList<StoryNote>> &all = m_byStatus[size_t(*status)];
        if (!all)
            all = copied([&](qsizetype i) { return m_stories[i].status == *status; });
        return *all;
    }
    return copied([&](qsizetype i) {
        return passes[size_t(i)] && (!status || m_stories[i].status == *status);
    });
}

QList<StoryNote> StorySearch::copied(const std::function<bool(qsizetype)> &wanted) const {
    // Copying a story touches the shared header of each of its texts, which lie all over the
    // heap; asking for them a few stories ahead overlaps those memory reads.
    constexpr qsizetype ahead = 8;
    const auto prefetch = [](const StoryNote &note) {
        // The second argument announces a write, because copying a string raises the count in its
        // header. The casts reach the pointer without detaching the string.
        for (const QString *text : {&note.id, &note.title, &note.text})
            __builtin_prefetch(const_cast<QString *>(text)->data_ptr().d_ptr(), 1);
        if (note.beat)
            __builtin_prefetch(const_cast<QString &>(*note.beat).data_ptr().d_ptr(), 1);
    };
    // Collected first, so the result is allocated once at its final size and the stories coming
    // next are known.
    std::vector<qsizetype> indices;
    indices.reserve(size_t(m_stories.size()));
    for (qsizetype i = 0; i < m_stories.size(); ++i) {
        if (wanted(i))
            indices.push_back(i);
    }
    QList<StoryNote> result;
    result.reserve(qsizetype(indices.size()));
    for (size_t i = 0; i < indices.size(); ++i) {
        // With 20 wanted stories, copying number 0 asks for number 8, and copying number 11 asks
        // for the last, number 19.
        if (i + ahead < indices.size())
            prefetch(m_stories[indices[i + ahead]]);
        result.append(m_stories[indices[i]]);
    }
    return result;
}

void StorySearch::forgetLists() {
    m_results.reset();
    for (std::optional<QList<StoryNote>> &list : m_filtered)
        list.reset();
}

QList<StoryNote> StorySearch::filtered(Status status) {
    // Must run before the list is looked at: bringing the flags up to date can drop the lists.
    matches();
    std::optional<QList<StoryNote>> &list = m_filtered[size_t(status)];
    if (!list)
        list = passing(status);
    return *list;
}

QList<StoryNote> StorySearch::results() {
    matches();
    if (!m_results)
        m_results = passing(std::nullopt);
    return *m_results;
}
