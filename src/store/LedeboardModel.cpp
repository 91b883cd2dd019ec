/*
 * Holds the stories read from Bear and answers for the lists, beats and search made of them.
 * requestRefresh checks access and file state, startRead reads on the single m_readers thread, and
 * readCompleted applies the result back on the model's thread; the search index follows in a
 * second queued call. m_generation ties these together: whatever outdates a running read raises
 * it, and a read that returns with an older number is not applied. refresh does the same work on
 * the calling thread. Note texts and the template are read on m_senders, apart from the story
 * reads.
 */
#include "store/LedeboardModel.h"

#include "reader/StoryReads.h"
#include "story/StoryRules.h"
#include "story/UnicodeText.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// Milliseconds between a change sent to Bear and the read that shows what Bear stored.
constexpr int refreshDelayMs = 1200;

} // namespace

LedeboardModel::StoryReader LedeboardModel::bearReader(BearDatabase::NoteTexts texts) {
    return [texts] {
        ReadResult<QList<StoryNote>> read = BearDatabase::loadNotes(texts);
        if (auto *notes = std::get_if<QList<StoryNote>>(&read))
            std::stable_sort(notes->begin(), notes->end(), modifiedLater);
        return read;
    };
}

LedeboardModel::StoryReader LedeboardModel::patchingReader(BearDatabase::NoteTexts texts) {
    // startRead copies the reader for each task; the shared pointer makes all copies work on the
    // same StoryReads.
    return [reads = std::make_shared<StoryReads>(texts)] { return reads->read(); };
}

LedeboardModel::LedeboardModel(QObject *parent)
    : QObject(parent), m_readStories(patchingReader(BearDatabase::NoteTexts::kept)),
      m_readNoteText(BearDatabase::fetchNoteText), m_readTemplate(BearDatabase::fetchTemplateText) {
    // One thread per pool runs its tasks one after another. The reading tasks rely on this when
    // they use m_lastIndexed without a lock.
    m_readers.setMaxThreadCount(1);
    m_senders.setMaxThreadCount(1);
}

LedeboardModel::~LedeboardModel() {
    // An index under way stops at this.
    ++m_generation;
    // The tasks use `this`, so both pools must be idle before the members go.
    m_readers.waitForDone();
    m_senders.waitForDone();
}

LedeboardModel &LedeboardModel::shared() {
    // Never deleted, so the destructor and its waits do not run at program exit.
    static LedeboardModel *const instance = new LedeboardModel;
    return *instance;
}

const QList<StoryNote> &LedeboardModel::notes() const {
    return m_notes;
}

void LedeboardModel::setNotes(QList<StoryNote> notes) {
    // Comes first, so that a read under way cannot replace the list given here.
    dropReads();
    assignNotes(std::move(notes));
    setListed(true);
}

void LedeboardModel::setListed(bool listed) {
    if (m_listed == listed)
        return;
    m_listed = listed;
    emit listedChanged();
}

void LedeboardModel::useNewLibrary(const QString &announcement) {
    // Also forgets the state last read, so the request at the end cannot take the new library for
    // an unchanged one.
    dropReads();
    setReadFailure(QString());
    assignNotes({});
    setListed(false);
    emit libraryAnnounced(announcement);
    requestRefresh();
}

void LedeboardModel::setAccessCheck(AccessCheck check) {
    m_checkAccess = std::move(check);
}

// Called on the reading thread, so that splitting the list and collecting its beats do not hold up
// the model's thread.
LedeboardModel::Prepared LedeboardModel::prepared(const QList<StoryNote> &notes) {
    return {StorySearch::split(notes), beatsOf(notes)};
}

void LedeboardModel::assignNotes(QList<StoryNote> notes, std::optional<Prepared> prepared) {
    QList<StoryNote> replaced = std::exchange(m_notes, std::move(notes));
    // Without prepared values the beats stay unset, and availableBeats works them out when first
    // asked.
    m_availableBeats = prepared ? std::optional(std::move(prepared->beats)) : std::nullopt;
    // An index still on its way for the former list no longer matches; readCompleted sets the
    // number again for a list it brought.
    m_listGeneration = 0;
    StorySearch::Released released = m_search.storiesReplaced(
        prepared ? std::optional(std::move(prepared->split)) : std::nullopt);
    // The last list and what was made of it hold every story of a large library: the reading
    // thread lets them go, after what it is doing.
    released.push_back(std::move(replaced));
    if (std::any_of(released.begin(), released.end(),
                    [](const auto &list) { return !list.isEmpty(); }))
        m_readers.start([held = std::make_shared<StorySearch::Released>(std::move(released))] {});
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

bool LedeboardModel::isReading() const {
    return m_reading;
}

void LedeboardModel::setStoryReader(StoryReader reader) {
    m_readStories = std::move(reader);
    // The list in hand was read by another reader: the next refresh reads, changed files or not.
    m_readState.reset();
}

// Gives the file state to read, or none when no read is due. Without access it also empties the
// list, and dropReads keeps a running read from filling it again.
std::optional<LibraryState> LedeboardModel::readNeeded() {
    m_access = m_checkAccess();
    emit accessChanged();
    if (m_access != BearDatabase::Access::available) {
        dropReads();
        setReadFailure(QString());
        assignNotes({});
        setListed(false);
        return std::nullopt;
    }
    // Files unchanged since the last whole read hold the same stories: nothing to copy.
    const LibraryState state = libraryState(BearDatabase::databasePath());
    if (m_readState == state)
        return std::nullopt;
    return state;
}

// Does not interrupt a running read; its result is ignored when it arrives, and m_reading stays
// true until then. A waiting read is cancelled.
void LedeboardModel::dropReads() {
    ++m_generation;
    m_readState.reset();
    m_requestedState.reset();
    m_readWaiting = false;
}

void LedeboardModel::refresh() {
    const std::optional<LibraryState> state = readNeeded();
    if (!state)
        return;
    dropReads();
    applyRead(*state, m_readStories());
}

void LedeboardModel::requestRefresh() {
    // However many requests come during a hand-over, they set one flag, and handOverEnded makes a
    // single refresh of them.
    if (m_handOvers > 0) {
        m_refreshHeld = true;
        return;
    }
    const std::optional<LibraryState> state = readNeeded();
    if (!state)
        return;
    // The newest read asked for already reads these very files; a state of this very moment
    // may change within the file system's tick without showing it, so it is read again.
    if (m_requestedState == state && !state->isRecent())
        return;
    ++m_generation;
    m_requestedState = state;
    // Only the newest request waits. If states B and C are asked for while A is being read, A's
    // result is dropped and readCompleted starts one read, for C.
    if (m_reading) {
        m_readWaiting = true;
        return;
    }
    startRead(*state);
}

void LedeboardModel::startRead(LibraryState state) {
    m_reading = true;
    emit readingChanged();
    const quint64 generation = m_generation;
    // The task takes copies of the number and the reader, so later changes on the model's thread
    // do not reach into it.
    m_readers.start([this, generation, state, readStories = m_readStories] {
        ReadResult<QList<StoryNote>> read = readStories();
        const auto *readList = std::get_if<QList<StoryNote>>(&read);
        // Copied before `read` is moved into the queued call; after that readList only tells
        // whether the read succeeded.
        const QList<StoryNote> stories = readList ? *readList : QList<StoryNote>();
        std::optional<Prepared> made;
        if (readList)
            made = prepared(stories);
        // Sent before the index is built, so the stories show without waiting for it.
        QMetaObject::invokeMethod(
            this,
            [this, generation, state, read = std::move(read), made = std::move(made)]() mutable {
                readCompleted(generation, state, std::move(read), std::move(made));
            },
            Qt::QueuedConnection);
        const auto superseded = [this, generation] { return m_generation != generation; };
        // A failed or outdated read gets no index; the same test is handed to the build below.
        if (!readList || superseded())
            return;
        // The last index the reading thread made gives the forms of the stories a patched read
        // took over.
        std::optional<SearchIndex::Previous> previous;
        if (m_lastIndexed.index)
            previous.emplace(SearchIndex::Previous{m_lastIndexed.stories, *m_lastIndexed.index});
        std::shared_ptr<const SearchIndex> index =
            SearchIndex::build(stories, superseded, previous);
        if (!index)
            return;
        // Kept for the next read's index, and replaced only by a finished one.
        m_lastIndexed = {stories, index};
        // Queued after the read's own call, so readCompleted has set m_listGeneration by the time
        // indexCompleted compares it.
        QMetaObject::invokeMethod(
            this,
            [this, generation, index = std::move(index)]() mutable {
                indexCompleted(generation, std::move(index));
            },
            Qt::QueuedConnection);
    });
}

void LedeboardModel::readCompleted(quint64 generation, const LibraryState &state,
                                   ReadResult<QList<StoryNote>> read,
                                   std::optional<Prepared> prepared) {
    // Cleared first, because startRead below may set it again.
    m_reading = false;
    if (generation == m_generation) {
        m_requestedState.reset();
        // Noted now because the next line moves `read` away.
        const bool listed = std::holds_alternative<QList<StoryNote>>(read);
        applyRead(state, std::move(read), std::move(prepared));
        // Set after applyRead, since assignNotes resets it to 0. A failed read leaves the number
        // of the list still shown.
        if (listed)
            m_listGeneration = generation;
    } else if (m_readWaiting && m_requestedState) {
        m_readWaiting = false;
        startRead(*m_requestedState);
    }
    // A read started above has already emitted this signal.
    if (!m_reading)
        emit readingChanged();
}

void LedeboardModel::applyRead(const LibraryState &state, ReadResult<QList<StoryNote>> read,
                               std::optional<Prepared> prepared) {
    if (const auto *failure = std::get_if<ReadFailure>(&read)) {
        // The last good list stays; the failure says why it is not newer.
        m_readState.reset();
        setReadFailure(failure->cause);
        return;
    }
    setReadFailure(QString());
    assignNotes(std::move(std::get<QList<StoryNote>>(read)), std::move(prepared));
    setListed(true);
    // A recent state is not remembered, because a further write could leave it looking the same;
    // the next refresh then reads again.
    if (!state.isRecent())
        m_readState = state;
}

void LedeboardModel::indexCompleted(quint64 generation, std::shared_ptr<const SearchIndex> index) {
    // The index fits only the list of its own read; for any other list it is dropped.
    if (generation != m_listGeneration)
        return;
    m_search.setIndex(std::move(index));
    emit searchIndexed();
}

void LedeboardModel::scheduleRefresh() {
    // The model is the timer's context: a model destroyed in the meantime is not refreshed.
    ++m_scheduledRefreshes;
    // Each call gets its own timer, and m_scheduledRefreshes counts those still to fire.
    QTimer::singleShot(refreshDelayMs, this, [this] {
        --m_scheduledRefreshes;
        requestRefresh();
    });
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

qsizetype LedeboardModel::filteredCount(Status status) const {
    return m_search.count(status);
}

qsizetype LedeboardModel::searchResultCount() const {
    return m_search.resultCount();
}

bool LedeboardModel::isSearchIndexed() const {
    return m_search.isIndexed();
}

QStringList LedeboardModel::availableBeats() const {
    // Worked out once per list; assignNotes replaces or resets the stored value.
    if (!m_availableBeats)
        m_availableBeats = beatsOf(m_notes);
    return *m_availableBeats;
}

QStringList LedeboardModel::beatsOf(const QList<StoryNote> &notes) {
    // The default beats come first, then the stories' own in order of first appearance. Comparison
    // uses the normalized form, but the list keeps the first spelling met.
    QStringList beats = defaultBeats();
    QSet<QString> seen;
    for (const QString &beat : beats)
        seen.insert(unicodetext::normalized(beat));
    for (const StoryNote &note : notes) {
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

void LedeboardModel::setNoteTextReader(NoteTextReader reader) {
    m_readNoteText = std::move(reader);
}

void LedeboardModel::requestNoteText(const QString &id, QObject *context,
                                     std::function<void(std::optional<QString>)> done) {
    readOnSendingThread([id, readText = m_readNoteText] { return readText(id); }, context,
                        std::move(done));
}

void LedeboardModel::handOver(const QUrl &request, platform::UrlOpened done) {
    // Counted until `done` has returned, so a refresh requested inside it is still held.
    ++m_handOvers;
    platform::openUrlLater(request, this, [this, done = std::move(done)](const auto &sent) {
        done(sent);
        handOverEnded();
    });
}

bool LedeboardModel::showMove(const QString &id, Status status) {
    const auto found = std::find_if(m_notes.begin(), m_notes.end(), [&](const StoryNote &note) {
        return unicodetext::equivalent(note.id, id);
    });
    if (found == m_notes.end())
        return false;
    // A read begun before the move would bring the former status back. Dropping the read state
    // also makes the next refresh read even if the files look unchanged.
    dropReads();
    // Told while the stories still hold their old status, ahead of the change itself.
    m_search.statusesChanging();
    found->status = status;
    emit notesChanged();
    return true;
}

void LedeboardModel::takeBackMove(const QString &id, Status shown, Status before) {
    const std::optional<StoryNote> story = noteWithId(id);
    // Acts only while the story still shows the status this move gave it; a later move or read
    // that changed it stands.
    if (story && story->status == shown)
        showMove(id, before);
}

void LedeboardModel::handOverEnded() {
    --m_handOvers;
    // The flag is cleared only when the last hand-over ends, so earlier ends leave the held
    // refresh in place.
    if (m_handOvers == 0 && std::exchange(m_refreshHeld, false))
        requestRefresh();
}

void LedeboardModel::setTemplateReader(TemplateReader reader) {
    m_readTemplate = std::move(reader);
}

void LedeboardModel::requestTemplate(QObject *context,
                                     std::function<void(std::optional<QString>)> done) {
    readOnSendingThread(m_readTemplate, context, std::move(done));
}

void LedeboardModel::readOnSendingThread(std::function<std::optional<QString>()> read,
                                         QObject *context,
                                         std::function<void(std::optional<QString>)> done) {
    // The context is tested on the model's thread just before the call, so `done` is skipped once
    // the context is destroyed.
    m_senders.start(
        [this, read = std::move(read), context = QPointer(context), done = std::move(done)] {
            // read() runs while the inner closure is being made, so on the sending thread; only
            // its result travels in the queued call.
            QMetaObject::invokeMethod(
                this,
                [context, done, text = read()] {
                    if (context)
                        done(text);
                },
                Qt::QueuedConnection);
        });
}
