#pragma once

#include "data/BearDatabase.h"
#include "data/StoryNote.h"
#include "platform/UrlOpener.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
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
    // Asks Bear to move the story and shows the new status at once. A request that could not be
    // handed over changes nothing and is returned for the caller to report; none when there was
    // no story to move or nothing to send.
    std::optional<platform::UrlOpenResult> moveNote(const QString &id, Status status);

signals:
    void notesChanged();
    void queryChanged();
    void beatFilterChanged();
    void accessChanged();

private:
    // What a search keeps of one title or text: where the last query, or one it extends, first
    // occurred (the next, longer query cannot occur before), and the lower-cased, canonically
    // composed copy, made only when the plain code points cannot answer a search alone.
    struct SearchedText {
        qsizetype from = 0;
        std::optional<QString> lowered;
    };
    struct SearchedStory {
        SearchedText title;
        SearchedText text;
    };

    // Whether the lower-cased, composed form of `original` contains `query`.
    static bool lowerCaseContains(const QString &original, SearchedText &searched,
                                  const QString &query);
    QString effectiveQuery() const;
    bool passesQuery(qsizetype index, const QString &query) const;
    bool hasBeat(qsizetype index, const QString &beat) const;
    // Which stories of `notes` pass the beat filter and the query.
    const std::vector<bool> &matches() const;
    QList<StoryNote> passing(std::optional<Status> status) const;
    // The stories at the indices `wanted` accepts, in order.
    QList<StoryNote> copied(const std::function<bool(qsizetype)> &wanted) const;
    void forgetLists() const;

    QList<StoryNote> m_notes;
    QString m_query;
    std::optional<QString> m_beatFilter;
    BearDatabase::Access m_access = BearDatabase::Access::available;

    // Derived from the fields above. What searches keep and the beats follow `notes` and are
    // made on first need; the matches follow the effective query and beat filter; the lists follow
    // the matches and the stories' statuses.
    mutable std::vector<SearchedStory> m_searched;
    mutable std::optional<std::vector<std::optional<QString>>> m_normalizedBeats;
    mutable std::vector<bool> m_matches;
    mutable qsizetype m_matchCount = 0;
    mutable bool m_matchesValid = false;
    mutable QString m_matchedQuery;
    mutable std::optional<QString> m_matchedBeat;
    mutable std::optional<QList<StoryNote>> m_searchResults;
    mutable std::array<std::optional<QList<StoryNote>>, EnumCases<Status>::all.size()>
        m_filteredNotes;
    // The stories of each status, whatever the query: the lists while every story passes.
    mutable std::array<std::optional<QList<StoryNote>>, EnumCases<Status>::all.size()>
        m_notesByStatus;
};
