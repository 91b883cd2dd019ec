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
    m_searchKeysValid = false;
    m_matchesValid = false;
    emit notesChanged();
}

QString LedeboardModel::query() const {
    return m_query;
}

void LedeboardModel::setQuery(const QString &query) {
    m_query = query;
    emit queryChanged();
}

std::optional<QString> LedeboardModel::beatFilter() const {
    return m_beatFilter;
}

void LedeboardModel::setBeatFilter(std::optional<QString> beat) {
    m_beatFilter = std::move(beat);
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

const std::vector<LedeboardModel::SearchKeys> &LedeboardModel::searchKeys() const {
    if (!m_searchKeysValid) {
        using namespace unicodetext;
        m_searchKeys.clear();
        m_searchKeys.reserve(size_t(m_notes.size()));
        for (const StoryNote &note : m_notes) {
            m_searchKeys.push_back(
                {normalized(toLower(note.title)), normalized(toLower(note.text)),
                 note.beat ? std::optional(normalized(*note.beat)) : std::nullopt});
        }
        m_searchKeysValid = true;
    }
    return m_searchKeys;
}

const std::vector<bool> &LedeboardModel::matches() const {
    using namespace unicodetext;
    const QString query = effectiveQuery();
    const std::optional<QString> beat =
        m_beatFilter ? std::optional(normalized(*m_beatFilter)) : std::nullopt;
    if (m_matchesValid && m_matchedQuery == query && m_matchedBeat == beat)
        return m_matches;

    // A query that extends the previous one by whole characters can only match stories that the
    // previous one matched, so typing narrows the last result instead of searching again.
    const bool narrowing = m_matchesValid && m_matchedBeat == beat &&
                           query.startsWith(m_matchedQuery) &&
                           isCharacterBoundary(query, m_matchedQuery.size());
    const std::vector<SearchKeys> &keys = searchKeys();
    if (!narrowing)
        m_matches.assign(keys.size(), true);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!m_matches[i])
            continue;
        const SearchKeys &key = keys[i];
        const bool beatPasses = !beat || (key.beat && *key.beat == *beat);
        m_matches[i] = beatPasses &&
                       (query.isEmpty() || contains(key.title, query) || contains(key.text, query));
    }
    m_matchedQuery = query;
    m_matchedBeat = beat;
    m_matchesValid = true;
    return m_matches;
}

QList<StoryNote> LedeboardModel::filteredNotes(Status status) const {
    QList<StoryNote> result;
    const std::vector<bool> &passing = matches();
    for (qsizetype i = 0; i < m_notes.size(); ++i) {
        if (m_notes[i].status == status && passing[size_t(i)])
            result.append(m_notes[i]);
    }
    return result;
}

QList<StoryNote> LedeboardModel::searchResults() const {
    QList<StoryNote> result;
    const std::vector<bool> &passing = matches();
    for (qsizetype i = 0; i < m_notes.size(); ++i) {
        if (passing[size_t(i)])
            result.append(m_notes[i]);
    }
    return result;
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

void LedeboardModel::moveNote(const QString &id, Status status) {
    const std::optional<StoryNote> story = noteWithId(id);
    if (!story || story->status == status)
        return;
    BearService::changeStatus(*story, status);
    // Only a status changes: what searches match stays valid.
    for (StoryNote &note : m_notes) {
        if (unicodetext::equivalent(note.id, id)) {
            note.status = status;
            break;
        }
    }
    emit notesChanged();
    scheduleRefresh();
}
