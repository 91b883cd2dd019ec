#pragma once

#include "data/BearDatabase.h"
#include "data/LibraryState.h"
#include "data/StoryNote.h"
#include "data/StorySearch.h"
#include "platform/UrlOpener.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The one observable story model: the stories read from Bear, whether Bear's data can be read,
// and the user's query and beat filter. Every property notifies on every assignment.
class LedeboardModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(BearDatabase::Access access READ access NOTIFY accessChanged)
    // Why the last read of an available database failed; empty after a good read.
    Q_PROPERTY(QString readFailure READ readFailure NOTIFY readFailureChanged)

public:
    // Asks the notes' owner to re-tag `story` with `newStatus`: whether the request was handed
    // over, or none when there was nothing to send. The model does not wait for Bear.
    using StatusChanger = std::function<std::optional<platform::UrlOpenResult>(
        const StoryNote &story, Status newStatus)>;

    explicit LedeboardModel(QObject *parent = nullptr);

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

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void scheduleRefresh();
    bool isSearching() const;
    QList<StoryNote> filteredNotes(Status status) const;
    QList<StoryNote> searchResults() const;
    QStringList availableBeats() const;
    std::optional<StoryNote> noteWithId(const QString &id) const;
    // Until one is given, a move changes the list only, and the scheduled refresh undoes it.
    void setStatusChanger(StatusChanger changeStatus);
    // Asks Bear to move the story and shows the new status at once. A request that could not be
    // handed over changes nothing and is returned for the caller to report; none when there was
    // no story to move or nothing to send.
    std::optional<platform::UrlOpenResult> moveNote(const QString &id, Status status);

signals:
    void notesChanged();
    void queryChanged();
    void beatFilterChanged();
    void accessChanged();
    void readFailureChanged();

private:
    void setReadFailure(const QString &cause);

    QList<StoryNote> m_notes;
    QString m_query;
    std::optional<QString> m_beatFilter;
    BearDatabase::Access m_access = BearDatabase::Access::available;
    QString m_readFailure;
    // Bear's files as they were when the list was last read whole; none after a failed read, a
    // list set from outside and a move, which all call for a read.
    std::optional<LibraryState> m_readState;
    StatusChanger m_changeStatus;
    // Asked for the lists; keeps what it found until the stories, query or filter change.
    mutable StorySearch m_search{m_notes};
};
