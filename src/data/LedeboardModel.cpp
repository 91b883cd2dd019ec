/*
 * Keeps the list of stories and signals each change to its observers. A refresh checks access,
 * skips the read when the files are unchanged, and otherwise loads, sorts and publishes the
 * stories through setNotes. The query and beat filter are passed on to the search object, which
 * answers the list questions from the same stories. A move shows its result at once and schedules
 * a refresh, so that what Bear stored replaces the assumed status.
 */
#include "data/LedeboardModel.h"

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
    // Forgets the file state on every replacement, so refresh has to store its own after calling
    // setNotes, not before.
    m_readState.reset();
    // The search refers to m_notes itself and keeps data by position, so it must hear of the new
    // list before observers ask for results.
    m_search.storiesReplaced();
    emit notesChanged();
}

QString LedeboardModel::query() const {
    return m_query;
}

void LedeboardModel::setQuery(const QString &query) {
    m_query = query;
    m_search.setQuery(m_query);
    emit queryChanged();
}

std::optional<QString> LedeboardModel::beatFilter() const {
    return m_beatFilter;
}

void LedeboardModel::setBeatFilter(std::optional<QString> beat) {
    m_beatFilter = std::move(beat);
    m_search.setBeat(m_beatFilter);
    emit beatFilterChanged();
}

BearDatabase::Access LedeboardModel::access() const {
    return m_access;
}

QString LedeboardModel::readFailure() const {
    return m_readFailure;
}

void LedeboardModel::setReadFailure(const QString &cause) {
    m_readFailure = cause;
    emit readFailureChanged();
}

void LedeboardModel::refresh() {
    m_access = BearDatabase::checkAccess();
    emit accessChanged();
    // Clears an old failure along with the stories. As setNotes also drops the file state, a
    // database that becomes readable again is read even if its files are the same.
    if (m_access != BearDatabase::Access::available) {
        setReadFailure(QString());
        setNotes({});
        return;
    }
    // Files unchanged since the last whole read hold the same stories: nothing to copy.
    const LibraryState state = libraryState(BearDatabase::databasePath());
    // The state was taken before the read, so a change made during a read differs from the stored
    // state and leads to another read next time.
    if (m_readState == state)
        return;
    ReadResult<QList<StoryNote>> read = BearDatabase::loadNotes();
    if (const auto *failure = std::get_if<ReadFailure>(&read)) {
        // The last good list stays; the failure says why it is not newer.
        m_readState.reset();
        setReadFailure(failure->cause);
        return;
    }
    QList<StoryNote> notes = std::move(std::get<QList<StoryNote>>(read));
    // Stable, so stories that compare as equal keep the order in which they were read.
    std::stable_sort(notes.begin(), notes.end(), modifiedLater);
    setReadFailure(QString());
    setNotes(std::move(notes));
    // A state that counts as recent is not kept, and the next refresh reads again.
    if (!state.isRecent())
        m_readState = state;
}

void LedeboardModel::scheduleRefresh() {
    // The model is the timer's context: a model destroyed in the meantime is not refreshed.
    QTimer::singleShot(refreshDelayMs, this, &LedeboardModel::refresh);
}

bool LedeboardModel::isSearching() const {
    return m_search.isSearching();
}

QList<StoryNote> LedeboardModel::filteredNotes(Status status) const {
    return m_search.filtered(status);
}

QList<StoryNote> LedeboardModel::searchResults() const {
    return m_search.results();
}

// Default beats come first, then those of the stories in list order. Spellings with the same
// normalized form give one entry, written as first met.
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

void LedeboardModel::setStatusChanger(StatusChanger changeStatus) {
    m_changeStatus = std::move(changeStatus);
}

std::optional<platform::UrlOpenResult> LedeboardModel::moveNote(const QString &id, Status status) {
    const std::optional<StoryNote> story = noteWithId(id);
    if (!story || story->status == status)
        return std::nullopt;
    const std::optional<platform::UrlOpenResult> sent =
        m_changeStatus ? m_changeStatus(*story, status) : std::nullopt;
    // Returns before anything is touched, so the list still shows the old status. Without a
    // changer, or with nothing to send, the move goes on locally.
    if (sent && !sent->handedOver())
        return sent;
    // The list now differs from Bear's files, whatever they say: the next refresh reads them.
    m_readState.reset();
    // Comes before the change because cached lists may share the data of m_notes; while they do,
    // writing to a story would first copy the whole list.
    m_search.statusesChanging();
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
