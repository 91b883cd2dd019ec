#pragma once

#include "platform/UrlOpener.h"
#include "reader/BearDatabase.h"
#include "reader/LibraryState.h"
#include "search/StorySearch.h"
#include "story/StoryNote.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// The one observable story model: the stories read from Bear, whether Bear's data can be read,
// and the user's query and beat filter. Every property notifies on every assignment.
class LedeboardModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(BearDatabase::Access access READ access NOTIFY accessChanged)
    // Why the last read of an available database failed; empty after a good read.
    Q_PROPERTY(QString readFailure READ readFailure NOTIFY readFailureChanged)
    // Whether a read started by requestRefresh has not completed yet.
    Q_PROPERTY(bool reading READ isReading NOTIFY readingChanged)
    // Whether the list holds the stories of the library in use: false until a read of it has
    // succeeded (or a list was set), and again while Bear's data cannot be read.
    Q_PROPERTY(bool listed READ isListed NOTIFY listedChanged)

public:
    // Reads the text Bear stores now for the note with this identifier, or none when it cannot
    // be read. Runs on the sending thread.
    using NoteTextReader = std::function<std::optional<QString>(const QString &id)>;
    // Reads the text of the user's story template as Bear stores it now, or none when there is
    // none or it cannot be read. Runs on the sending thread.
    using TemplateReader = std::function<std::optional<QString>()>;
    // Copies and reads Bear's database: the stories sorted newest first, or why there are none.
    // Runs on the reading thread for requestRefresh, on the caller's for refresh.
    using StoryReader = std::function<ReadResult<QList<StoryNote>>()>;
    // Tells whether Bear's database can be read; BearDatabase::checkAccess unless replaced.
    using AccessCheck = std::function<BearDatabase::Access()>;

    explicit LedeboardModel(QObject *parent = nullptr);
    // Waits for the read under way, whose result then goes unused.
    ~LedeboardModel() override;

    // Created on first use, never destroyed.
    static LedeboardModel &shared();

    const QList<StoryNote> &notes() const;
    void setNotes(QList<StoryNote> notes);
    QString query() const;
    void setQuery(const QString &query);
    std::optional<QString> beatFilter() const;
    void setBeatFilter(std::optional<QString> beat);
    BearDatabase::Access access() const;
    QString readFailure() const;
    bool isReading() const;
    bool isListed() const { return m_listed; }

    // Forgets the list of the library read so far, says `announcement` (to the dashboards) and
    // reads the library now in use.
    void useNewLibrary(const QString &announcement);
    // Stands in for the access check (tests show the states of a database that the user may
    // not read, which root always may).
    void setAccessCheck(AccessCheck check);

    // Checks access and reads the stories on the calling thread, now; a read under way is
    // dropped. For the command line, which has nothing else to do meanwhile.
    void refresh();
    // Checks access at once and reads the stories on the reading thread; the GUI thread only
    // assigns the list when the read completes. Reads run one at a time: a read that completes
    // after a newer one was asked for is dropped, and of the requests made while one runs only
    // the newest starts after it.
    Q_INVOKABLE void requestRefresh();
    // requestRefresh 1.2 seconds from now.
    Q_INVOKABLE void scheduleRefresh();
    // Whether a scheduled refresh has yet to run.
    bool isRefreshScheduled() const { return m_scheduledRefreshes > 0; }
    // Stands in for the reading of the stories (tests hold a read with it); the default reads
    // Bear's database, keeping the texts. The next refresh reads with it whatever the files.
    void setStoryReader(StoryReader reader);
    // The reader of Bear's database, with or without the stories' texts (a search without
    // them finds nothing in the texts), reading every note each time: for a process that reads
    // once.
    static StoryReader bearReader(BearDatabase::NoteTexts texts);
    // The reader the model starts with: after its first read it reads only the notes that
    // changed and patches the last list (StoryReads).
    static StoryReader patchingReader(BearDatabase::NoteTexts texts);
    bool isSearching() const;
    QList<StoryNote> filteredNotes(Status status) const;
    QList<StoryNote> searchResults() const;
    // The sizes of those lists, without making them.
    qsizetype filteredCount(Status status) const;
    qsizetype searchResultCount() const;
    // Whether searches use the index of the stories, which the reading thread makes after each
    // read that requestRefresh started; until then they read the stories' texts.
    bool isSearchIndexed() const;
    QStringList availableBeats() const;
    std::optional<StoryNote> noteWithId(const QString &id) const;
    // Stands in for the reading of a note's current text (tests hold a move with it); the
    // default reads Bear's database.
    void setNoteTextReader(NoteTextReader reader);
    // Reads the text Bear stores now for the note with this identifier on the sending thread,
    // after what was asked of it before, and gives it to `done` on this thread, unless `context`
    // is gone by then.
    void requestNoteText(const QString &id, QObject *context,
                         std::function<void(std::optional<QString>)> done);
    // Shows the story with this identifier in `status` at once, whatever Bear stores: the list
    // now differs from Bear's files, so the next refresh reads them, and a read under way, which
    // began before, is dropped. False when there is no such story.
    bool showMove(const QString &id, Status status);
    // Puts back a move shown by showMove whose request did not reach Bear, unless the story moved
    // on since.
    void takeBackMove(const QString &id, Status shown, Status before);
    // Hands a request to the system without waiting (platform::openUrlLater); `done` hears the
    // answer. Requests reach the system in the order asked, and reads asked for meanwhile wait
    // for the answers, so that no read shows Bear's files from before a request still on its way.
    void handOver(const QUrl &request, platform::UrlOpened done);
    // Whether a request of handOver awaits the system's answer.
    bool isHandingOver() const { return m_handOvers > 0; }
    // Stands in for the reading of the story template; the default reads Bear's database.
    void setTemplateReader(TemplateReader reader);
    // Reads the story template on the sending thread, after the moves asked for before, and
    // gives it to `done` on this thread, unless `context` is gone by then.
    void requestTemplate(QObject *context, std::function<void(std::optional<QString>)> done);

signals:
    void notesChanged();
    void queryChanged();
    void beatFilterChanged();
    void accessChanged();
    void readFailureChanged();
    void readingChanged();
    void listedChanged();
    // Another library is in use; the dashboards say so.
    void libraryAnnounced(const QString &announcement);
    void searchIndexed();

private:
    void setReadFailure(const QString &cause);
    void setListed(bool listed);
    // What the reading thread works out of a list it read, so that taking the list costs the GUI
    // thread little: the split the lists start from, and the beats.
    struct Prepared {
        StorySearch::Split split;
        QStringList beats;
    };
    static Prepared prepared(const QList<StoryNote> &notes);
    static QStringList beatsOf(const QList<StoryNote> &notes);
    void assignNotes(QList<StoryNote> notes, std::optional<Prepared> prepared = std::nullopt);
    // Checks access; when Bear's files can be read and differ from those of the last whole read,
    // gives their state now, to be remembered when the read that follows succeeds.
    std::optional<LibraryState> readNeeded();
    // Drops the read under way and forgets the files' state: the next request reads.
    void dropReads();
    void startRead(LibraryState state);
    void readCompleted(quint64 generation, const LibraryState &state,
                       ReadResult<QList<StoryNote>> read, std::optional<Prepared> prepared);
    void applyRead(const LibraryState &state, ReadResult<QList<StoryNote>> read,
                   std::optional<Prepared> prepared = std::nullopt);
    void indexCompleted(quint64 generation, std::shared_ptr<const SearchIndex> index);
    // Runs `read` on the sending thread, after what was asked of it before, and gives what it
    // read to `done` on this thread, unless `context` is gone by then.
    void readOnSendingThread(std::function<std::optional<QString>()> read, QObject *context,
                             std::function<void(std::optional<QString>)> done);
    void handOverEnded();

    QList<StoryNote> m_notes;
    // availableBeats of m_notes: made by the reading thread with the list, else on first need
    // after the list was assigned (a move changes no beat).
    mutable std::optional<QStringList> m_availableBeats;
    QString m_query;
    std::optional<QString> m_beatFilter;
    BearDatabase::Access m_access = BearDatabase::Access::available;
    QString m_readFailure;
    bool m_listed = false;
    AccessCheck m_checkAccess = BearDatabase::checkAccess;
    // Bear's files as they were when the list was last read whole; none after a failed read, a
    // list set from outside and a move, which all call for a read.
    std::optional<LibraryState> m_readState;
    StoryReader m_readStories;
    NoteTextReader m_readNoteText;
    TemplateReader m_readTemplate;
    // One thread, so that reads never overlap; each read has a number, and only the read with
    // the newest number is used.
    // After a read, the same thread indexes the stories, unless a newer read was asked for.
    QThreadPool m_readers;
    // The last index the reading thread made and the stories it was made from; only that thread
    // touches them.
    struct Indexed {
        QList<StoryNote> stories;
        std::shared_ptr<const SearchIndex> index;
    };
    Indexed m_lastIndexed;
    // One thread for what a request to Bear needs read first, so that requests go in the order
    // asked; beside the reads, so that a request need not wait for a read, or for the index
    // being made, to finish.
    QThreadPool m_senders;
    std::atomic<quint64> m_generation = 0;
    // The read whose stories the list holds, 0 when none of requestRefresh's.
    quint64 m_listGeneration = 0;
    bool m_reading = false;
    int m_scheduledRefreshes = 0;
    // Requests handed to the system whose answer has not come; a refresh asked for meanwhile
    // waits for them (`m_refreshHeld`).
    int m_handOvers = 0;
    bool m_refreshHeld = false;
    // The files' state of the newest read asked for: the read under way, or the one that starts
    // when it completes (`m_readWaiting`).
    std::optional<LibraryState> m_requestedState;
    bool m_readWaiting = false;
    // Asked for the lists; keeps what it found until the stories, query or filter change.
    mutable StorySearch m_search{m_notes};
};
