/*
 * Checks that a search which is kept while its query changes answers the same as one made anew for
 * that query. One StorySearch goes through a row of queries, and after each step its lists,
 * unfiltered and by status, are compared with those of a fresh search over the same stories and
 * beat. A second case holds LedeboardModel against a StorySearch with the same query, and against
 * ids written out by hand. Both use one set of stories, chosen for accents, case mappings and
 * invisible characters.
 */
#include "data/LedeboardModel.h"
#include "data/StoryRules.h"
#include "data/StorySearch.h"

#include <QTest>

namespace {

// The status is read from the text by detectStatus(), so filtered() works on what the tag says; a
// text in which it finds none counts as not started.
StoryNote story(const QString &id, const QString &title, const QString &text,
                std::optional<QString> beat = {}) {
    return {id, title, text, 1, detectStatus(text).value_or(Status::notStarted), std::move(beat)};
}

// Plain and other code points, composed and decomposed accents, case mappings that change a
// text's length, and a combining mark after a letter a shorter query stops at.
QList<StoryNote> stories() {
    // Some of these change length when compared: İ becomes two code points in lower case, and ß
    // folds to ss. Q with an acute accent has no composed form, so normalising leaves it as two.
    return {
        story("A", "Budget vote", "#stories/in-progress\nThe budget passed.", "europe"),
        story("B", "Café owners", "#stories/completed\nCafe\u0301 prices rose.", "arts"),
        story("C", "STRASSE", "#stories/not-started\nDie Straße ist gesperrt.", "europe"),
        story("D", "ΣΟΦΙΑ", "#stories/in-progress\nσοφία speaks", "uk-royals"),
        story("E", "İstanbul", "#stories/completed\nbudget talks in İzmir"),
        story("F", "Noe\u0308l", "#stories/in-progress\nChrist\u00admas budgets", "arts"),
        story("G", "Vote count", "#stories/not-started\nno\u0308 and bu\u0301dget"),
        story("H", "", "", "Europe"),
        story("I", "İÇ", "#stories/in-progress"),
        story("J", "Q\u0301uote", "#stories/completed\nno composed form"),
    };
}

// Keeps the order of the notes, so a comparison also fails when the right stories come in the
// wrong order.
QStringList ids(const QList<StoryNote> &notes) {
    QStringList result;
    for (const StoryNote &note : notes)
        result.append(note.id);
    return result;
}

// Every list a search answers, named so that a difference says where it lies.
QStringList answers(StorySearch &search) {
    // The lists are asked of one search in turn, so what it keeps from one answer must not spoil
    // the next.
    QStringList lists{QStringLiteral("all: ") + ids(search.results()).join(',')};
    for (Status status : allCases<Status>())
        lists.append(rawValue(status) + ": " + ids(search.filtered(status)).join(','));
    return lists;
}

} // namespace

// The search keeps what it found while the query grows and shrinks; a search that starts afresh
// on each query must give the same lists.
class TestStorySearch : public QObject {
    Q_OBJECT

private slots:
    void cachedAnswersEqualFreshOnes_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<std::optional<QString>>("beat");
        const std::optional<QString> none;
        // A longer query can narrow what was found, but a shorter one has to bring stories back:
        // "budgets" finds only F, and going back to "budget" must find A, E and F again. The step
        // to "v" shares nothing with what came before.
        QTest::newRow("typing and deleting")
            << QStringList{"b",      "bu",  "bud", "budg", "budge", "budget", "budgets",
                           "budget", "bud", "b",   "",     "v",     "vo",     "vote"}
            << none;
        // A mark typed after a letter changes that letter and does not just add one, so the hits
        // for "cafe" cannot simply be narrowed to those for the accented word.
        QTest::newRow("accents typed as letter then mark")
            << QStringList{"caf",     "cafe", "cafe\u0301", "café",      "café ",
                           " café o", "no",   "noe",        "noe\u0308", "noël"}
            << none;
        QTest::newRow("case mappings that change the length")
            << QStringList{"s",        "st", "str",     "stra",     "straß", "strass",
                           "straße",   "i",  "i\u0307", "i\u0307s", "q",     "q\u0301",
                           "q\u0301u", "σ",  "σο",      "σοφ",      "σοφι",  "σοφία"}
            << none;
        QTest::newRow("within a beat")
            << QStringList{"b", "bu", "bud", "budget", "", "s", "st", "str"}
            << std::optional<QString>("europe");
        QTest::newRow("white space and soft hyphen")
            << QStringList{" ", "  b", "  bu ", "christ", "christ\u00ad", "christ\u00adm", "\t"}
            << std::optional<QString>("arts");
    }
    void cachedAnswersEqualFreshOnes() {
        QFETCH(QStringList, typed);
        QFETCH(std::optional<QString>, beat);
        const QList<StoryNote> notes = stories();
        // Lives through all queries of the row, while `fresh` is made again for each and has
        // nothing to remember.
        StorySearch typing(notes);
        typing.setBeat(beat);
        for (const QString &query : typed) {
            typing.setQuery(query);
            StorySearch fresh(notes);
            fresh.setBeat(beat);
            fresh.setQuery(query);
            QCOMPARE(typing.isSearching(), fresh.isSearching());
            QCOMPARE(answers(typing), answers(fresh));
        }
    }

    // The model answers what its search answers, also after the stories change under a query.
    void modelAsksItsSearch() {
        LedeboardModel model;
        // The query is set before there are any stories, so setNotes() has to apply the standing
        // query to the new ones.
        model.setQuery("budget");
        model.setNotes(stories());
        const QList<StoryNote> notes = stories();
        StorySearch fresh(notes);
        fresh.setQuery("budget");
        QCOMPARE(ids(model.searchResults()), ids(fresh.results()));
        // Written out by hand, because model and search could agree on a wrong answer. G stays
        // out: its word has an accent on the u.
        QCOMPARE(ids(model.searchResults()), (QStringList{"A", "E", "F"}));
        for (Status status : allCases<Status>())
            QCOMPARE(ids(model.filteredNotes(status)), ids(fresh.filtered(status)));
        model.setQuery("budgets");
        QCOMPARE(ids(model.searchResults()), QStringList{"F"});
        // The query still stands when the stories go, and the earlier hit F must go with them.
        model.setNotes({});
        QCOMPARE(ids(model.searchResults()), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestStorySearch)
#include "tst_storysearch.moc"
