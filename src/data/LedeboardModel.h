#pragma once

#include "data/BearDatabase.h"
#include "data/StoryNote.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The one observable story model: the stories read from Bear, whether Bear's data can be read,
// and the user's query and beat filter. Every property notifies on every assignment.
class LedeboardModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(BearDatabase::Access access READ access NOTIFY accessChanged)

public:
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

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void scheduleRefresh();
    bool isSearching() const;
    QList<StoryNote> filteredNotes(Status status) const;
    QList<StoryNote> searchResults() const;
    QStringList availableBeats() const;
    std::optional<StoryNote> noteWithId(const QString &id) const;
    void moveNote(const QString &id, Status status);

signals:
    void notesChanged();
    void queryChanged();
    void beatFilterChanged();
    void accessChanged();

private:
    // Lower-cased, canonically composed forms of one story, for matching.
    struct SearchKeys {
        QString title;
        QString text;
        std::optional<QString> beat;
    };

    QString effectiveQuery() const;
    const std::vector<SearchKeys> &searchKeys() const;
    // Which stories of `notes` pass the beat filter and the query.
    const std::vector<bool> &matches() const;

    QList<StoryNote> m_notes;
    QString m_query;
    std::optional<QString> m_beatFilter;
    BearDatabase::Access m_access = BearDatabase::Access::available;

    // Derived from the fields above; rebuilt when they are assigned.
    mutable std::vector<SearchKeys> m_searchKeys;
    mutable bool m_searchKeysValid = false;
    mutable std::vector<bool> m_matches;
    mutable bool m_matchesValid = false;
    mutable QString m_matchedQuery;
    mutable std::optional<QString> m_matchedBeat;
};
