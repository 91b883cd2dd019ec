#pragma once

#include "search/SearchIndex.h"
#include "story/StoryNote.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Which of a list of stories pass a query and a beat filter, how many of each status, and the
// lists of those that pass, kept between questions. A story passes a query when the search form
// (unicodetext::searchForm) of its title or of its text holds the query's as a whole run of
// characters. What each query of a typing found is kept: typing a longer query narrows the last
// answer, deleting returns to an answer kept. With the stories' SearchIndex the texts are not
// decoded; until it is given, the stories' texts are read. The stories are read where they lie;
// the owner of the list says when it changes.
class StorySearch {
public:
    explicit StorySearch(const QList<StoryNote> &stories);

    // The query as typed; white space around it is ignored, case and composition too.
    void setQuery(const QString &query);
    // Only stories of this beat pass, compared in their composed forms; none: every beat.
    void setBeat(const std::optional<QString> &beat);
    // Whether the query, trimmed, holds anything.
    bool isSearching() const;

    // The stories of each status and the status of each story, in the list's order: what the
    // lists without a query or beat start from, made once per list, on any thread.
    struct Split {
        std::array<QList<StoryNote>, EnumCases<Status>::all.size()> byStatus;
        std::vector<Status> statuses;
    };
    static Split split(const QList<StoryNote> &stories);

    // The lists this search kept of stories it no longer searches. Releasing them releases
    // every story they hold, which the owner of the list may rather do on another thread.
    using Released = std::vector<QList<StoryNote>>;
    // The list was replaced: nothing kept of the old stories is valid, their index neither.
    // `split`, when given, is the new list's.
    Released storiesReplaced(std::optional<Split> split = std::nullopt);
    // Stories are about to change their status (and nothing else): what searches matched stays,
    // the lists and counts go, first, so that changing the stories need not copy what the lists
    // share.
    void statusesChanging();
    // The index of the stories as they are now.
    void setIndex(std::shared_ptr<const SearchIndex> index);
    bool isIndexed() const { return m_index != nullptr; }

    // The passing stories of one status, and of every status, in the list's order.
    QList<StoryNote> filtered(Status status);
    QList<StoryNote> results();
    // How many stories those lists hold, without making them.
    qsizetype count(Status status);
    qsizetype resultCount();

private:
    // The stories a query matched, ascending, and for each where the query first occurred in the
    // search form of its title and text (a longer query cannot occur before).
    struct Answer {
        QString query;
        std::vector<std::uint32_t> stories;
        std::vector<std::uint32_t> from;
    };
    using ListPerStatus =
        std::array<std::optional<QList<StoryNote>>, EnumCases<Status>::all.size()>;
    using CountPerStatus = std::array<qsizetype, EnumCases<Status>::all.size()>;

    // The answer to the current, non-empty query.
    const Answer &answer();
    void search(const Answer *narrowed, Answer &answer) const;
    bool readContains(const StoryNote &story, const QString &query) const;
    bool hasBeat(qsizetype index);
    // The stories that pass, in order.
    std::vector<std::uint32_t> passing(std::optional<Status> status);
    bool everyStoryPasses();
    const std::vector<Status> &statuses();
    QList<StoryNote> copied(const std::vector<std::uint32_t> &indices) const;
    void forgetLists();

    const QList<StoryNote> &m_stories;
    std::shared_ptr<const SearchIndex> m_index;
    QString m_query;               // trimmed, in search form
    std::optional<QString> m_beat; // composed

    // Each answer's query extends the one before it by whole characters.
    std::vector<Answer> m_answers;
    // The stories' statuses and composed beats, made on first need.
    std::optional<std::vector<Status>> m_statuses;
    std::optional<std::vector<std::optional<QString>>> m_normalizedBeats;
    // The lists and counts of the current query and beat filter.
    std::optional<QList<StoryNote>> m_results;
    ListPerStatus m_filtered;
    std::optional<CountPerStatus> m_counts;
    // The stories of each status, whatever the query: the lists while every story passes.
    ListPerStatus m_byStatus;
};
