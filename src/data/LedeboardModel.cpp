#include "data/LedeboardModel.h"

#include "bear/BearService.h"
#include "data/StoryRules.h"
#include "data/UnicodeText.h"

#include <QSet>
#include <QTimer>

#include <algorithm>

namespace {

// Milliseconds between a change sent to Bear and the read that shows what Bear stored.
constexpr int refreshDelayMs = 1200;

} // namespace

LedeboardModel::LedeboardModel(QObject *parent) : QObject(parent) {}

LedeboardModel &LedeboardModel::shared() {
    static LedeboardModel *const instance = new LedeboardModel;
    return *instance;
}

const QList<StoryNote> &LedeboardModel::notes() const {
    return m_notes;
}

void LedeboardModel::setNotes(QList<StoryNote> notes) {
    m_notes = std::move(notes);
    m_searched.clear();
    m_normalizedBeats.reset();
    m_matchesValid = false;
    forgetLists();
    for (std::optional<QList<StoryNote>> &list : m_notesByStatus)
        list.reset();
    emit notesChanged();
}

QString LedeboardModel::query() const {
    return m_query;
}

void LedeboardModel::setQuery(const QString &query) {
    m_query = query;
    forgetLists();
    emit queryChanged();
}

std::optional<QString> LedeboardModel::beatFilter() const {
    return m_beatFilter;
}

void LedeboardModel::setBeatFilter(std::optional<QString> beat) {
    m_beatFilter = std::move(beat);
    forgetLists();
    emit beatFilterChanged();
}

BearDatabase::Access LedeboardModel::access() const {
    return m_access;
}

void LedeboardModel::refresh() {
    m_access = BearDatabase::checkAccess();
    emit accessChanged();
    QList<StoryNote> notes;
    if (m_access == BearDatabase::Access::available) {
        notes = BearDatabase::loadNotes();
        std::stable_sort(notes.begin(), notes.end(), [](const StoryNote &a, const StoryNote &b) {
            return a.modified > b.modified;
        });
    }
    setNotes(std::move(notes));
}

void LedeboardModel::scheduleRefresh() {
    // The model is the timer's context: a model destroyed in the meantime is not refreshed.
    QTimer::singleShot(refreshDelayMs, this, &LedeboardModel::refresh);
}

QString LedeboardModel::effectiveQuery() const {
    return unicodetext::normalized(
        unicodetext::toLower(unicodetext::trimmedWhiteSpace(m_query).toString()));
}

bool LedeboardModel::isSearching() const {
    return !effectiveQuery().isEmpty();
}

bool LedeboardModel::lowerCaseContains(const QString &original, SearchedText &searched,
                                       const QString &query) {
    using namespace unicodetext;
    if (!searched.lowered) {
        if (const std::optional<qsizetype> at = indexInLowerCase(original, query, searched.from)) {
            searched.from = *at < 0 ? original.size() : *at;
            return *at >= 0;
        }
        searched.lowered = normalized(toLower(original));
    }
    return contains(*searched.lowered, query);
}

bool LedeboardModel::passesQuery(qsizetype index, const QString &query) const {
    const StoryNote &note = m_notes[index];
    SearchedStory &searched = m_searched[size_t(index)];
    return lowerCaseContains(note.title, searched.title, query) ||
           lowerCaseContains(note.text, searched.text, query);
}

bool LedeboardModel::hasBeat(qsizetype index, const QString &beat) const {
    if (!m_normalizedBeats) {
        m_normalizedBeats.emplace();
        m_normalizedBeats->reserve(size_t(m_notes.size()));
        for (const StoryNote &note : m_notes) {
            m_normalizedBeats->push_back(
                note.beat ? std::optional(unicodetext::normalized(*note.beat)) : std::nullopt);
        }
    }
    const std::optional<QString> &noteBeat = (*m_normalizedBeats)[size_t(index)];
    return noteBeat && *noteBeat == beat;
}

const std::vector<bool> &LedeboardModel::matches() const {
    const QString query = effectiveQuery();
    const std::optional<QString> beat =
        m_beatFilter ? std::optional(unicodetext::normalized(*m_beatFilter)) : std::nullopt;
    if (m_matchesValid && m_matchedQuery == query && m_matchedBeat == beat)
        return m_matches;

    // A query that extends the previous one by whole characters can only match stories that the
    // previous one matched, so typing narrows the last result instead of searching again.
    const bool narrowing = m_matchesValid && m_matchedBeat == beat &&
                           query.startsWith(m_matchedQuery) &&
                           unicodetext::isCharacterBoundary(query, m_matchedQuery.size());
    if (!narrowing) {
        m_matches.assign(size_t(m_notes.size()), true);
        for (SearchedStory &searched : m_searched)
            searched.title.from = searched.text.from = 0;
    }
    m_searched.resize(size_t(m_notes.size()));
    m_matchCount = 0;
    for (qsizetype i = 0; i < m_notes.size(); ++i) {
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

QList<StoryNote> LedeboardModel::passing(std::optional<Status> status) const {
    const std::vector<bool> &passes = matches();
    if (m_matchCount == m_notes.size()) {
        if (!status)
            return m_notes;
        std::optional<QList<StoryNote>> &all = m_notesByStatus[size_t(*status)];
        if (!all)
            all = copied([&](qsizetype i) { return m_notes[i].status == *status; });
        return *all;
    }
    return copied([&](qsizetype i) {
        return passes[size_t(i)] && (!status || m_notes[i].status == *status);
    });
}

QList<StoryNote> LedeboardModel::copied(const std::function<bool(qsizetype)> &wanted) const {
    // Copying a story touches the shared header of each of its texts, which lie all over the
    // heap; asking for them a few stories ahead overlaps those memory reads.
    constexpr qsizetype ahead = 8;
    const auto prefetch = [](const StoryNote &note) {
        for (const QString *text : {&note.id, &note.title, &note.text})
            __builtin_prefetch(const_cast<QString *>(text)->data_ptr().d_ptr(), 1);
        if (note.beat)
            __builtin_prefetch(const_cast<QString &>(*note.beat).data_ptr().d_ptr(), 1);
    };
    std::vector<qsizetype> indices;
    indices.reserve(size_t(m_notes.size()));
    for (qsizetype i = 0; i < m_notes.size(); ++i) {
        if (wanted(i))
            indices.push_back(i);
    }
    QList<StoryNote> result;
    result.reserve(qsizetype(indices.size()));
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i + ahead < indices.size())
            prefetch(m_notes[indices[i + ahead]]);
        result.append(m_notes[indices[i]]);
    }
    return result;
}

void LedeboardModel::forgetLists() const {
    m_searchResults.reset();
    for (std::optional<QList<StoryNote>> &list : m_filteredNotes)
        list.reset();
}

QList<StoryNote> LedeboardModel::filteredNotes(Status status) const {
    matches();
    std::optional<QList<StoryNote>> &list = m_filteredNotes[size_t(status)];
    if (!list)
        list = passing(status);
    return *list;
}

QList<StoryNote> LedeboardModel::searchResults() const {
    matches();
    if (!m_searchResults)
        m_searchResults = passing(std::nullopt);
    return *m_searchResults;
}

QStringList LedeboardModel::availableBeats() const {
    QStringList beats = defaultBeats();
    QSet<QString> seen;
    for (const QString &beat : beats)
        seen.insert(unicodetext::normalized(beat));
    for (const StoryNote &note : m_notes) {
        if (note.beat && !seen.contains(unicodetext::normalized(*note.beat))) {
            seen.insert(unicodetext::normalized(*note.beat));
            beats.append(*note.beat);
        }
    }
    return beats;
}

std::optional<StoryNote> LedeboardModel::noteWithId(const QString &id) const {
    const auto found = std::find_if(m_notes.begin(), m_notes.end(), [&](const StoryNote &note) {
        return unicodetext::equivalent(note.id, id);
    });
    if (found == m_notes.end())
        return std::nullopt;
    return *found;
}

std::optional<platform::UrlOpenResult> LedeboardModel::moveNote(const QString &id, Status status) {
    const std::optional<StoryNote> story = noteWithId(id);
    if (!story || story->status == status)
        return std::nullopt;
    const std::optional<platform::UrlOpenResult> sent = BearService::changeStatus(*story, status);
    if (sent && !sent->handedOver())
        return sent;
    // Only a status changes: what searches match stays valid, the lists do not. They go first,
    // so that the change below need not copy the stories they share.
    forgetLists();
    for (std::optional<QList<StoryNote>> &list : m_notesByStatus)
        list.reset();
    for (StoryNote &note : m_notes) {
        if (unicodetext::equivalent(note.id, id)) {
            note.status = status;
            break;
        }
    }
    emit notesChanged();
    scheduleRefresh();
    return sent;
}
