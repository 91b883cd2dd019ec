#pragma once

#include "data/StoryNote.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// Which of a list of stories pass a query and a beat filter, and the lists of those that pass,
// kept between questions: typing a longer query narrows the last answer instead of searching
// again, and each list is made once until the query, the beat filter or the stories change.
// The stories are read where they lie; the owner of the list says when it changes.
class StorySearch {
public:
    explicit StorySearch(const QList<StoryNote> &stories);

    // The query as typed; white space around it is ignored, case and composition too.
    void setQuery(const QString &query);
    // Only stories of this beat pass, compared in their composed forms; none: every beat.
    void setBeat(const std::optional<QString> &beat);
    // Whether the query, trimmed, holds anything.
    bool isSearching() const;

    // The list was replaced: nothing kept of the old stories is valid.
    void storiesReplaced();
    // Stories are about to change their status (and nothing else): what searches matched stays,
    // the lists go, first, so that changing the stories need not copy what the lists share.
    void statusesChanging();

    // The passing stories of one status, and of every status, in the list's order.
    QList<StoryNote> filtered(Status status);
    QList<StoryNote> results();

private:
    // What a search keeps of one title or text: where the last query, or one it extends, first
    // occurred (the next, longer query cannot occur before), and the lower-cased, canonically
    // composed copy (unicodetext::searchForm), made only when the plain code points cannot answer a
    // search alone.
    struct SearchedText {
        qsizetype from = 0;
        std::optional<QString> lowered;
    };
    struct SearchedStory {
        SearchedText title;
        SearchedText text;
    };
    using ListPerStatus =
        std::array<std::optional<QList<StoryNote>>, EnumCases<Status>::all.size()>;

    // Whether the lower-cased, composed form of `original` contains `query`.
    static bool lowerCaseContains(const QString &original, SearchedText &searched,
                                  const QString &query);
    bool passesQuery(qsizetype index, const QString &query);
    bool hasBeat(qsizetype index, const QString &beat);
    // Which stories pass the beat filter and the query.
    const std::vector<bool> &matches();
    QList<StoryNote> passing(std::optional<Status> status);
    // The stories at the indices `wanted` accepts, in order.
    QList<StoryNote> copied(const std::function<bool(qsizetype)> &wanted) const;
    void forgetLists();

    const QList<StoryNote> &m_stories;
    QString m_query;               // trimmed, in search form
    std::optional<QString> m_beat; // composed

    // What searches keep and the beats follow the stories and are made on first need; the
    // matches follow the query and beat filter; the lists follow the matches and the statuses.
    std::vector<SearchedStory> m_searched;
    std::optional<std::vector<std::optional<QString>>> m_normalizedBeats;
    std::vector<bool> m_matches;
    qsizetype m_matchCount = 0;
    bool m_matchesValid = false;
    QString m_matchedQuery;
    std::optional<QString> m_matchedBeat;
    std::optional<QList<StoryNote>> m_results;
    ListPerStatus m_filtered;
    // The stories of each status, whatever the query: the lists while every story passes.
    ListPerStatus m_byStatus;
};
