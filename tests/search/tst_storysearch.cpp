/*
 * Checks that a story search gives the right stories, in the list's order and split by status,
 * whether it reads the texts or asks an index built from the same notes. The expected answers come
 * from three sources: lists written by hand, a plain definition that keeps nothing between
 * queries, and ICU used directly. A typical test builds notes, makes one search with an index and
 * one without, types a series of queries into the same objects and compares ids and counts after
 * each. Reusing the objects matters, because a search keeps results from one query to the next.
 * The index must be built from the very list the search was made with.
 */
#include "search/StorySearch.h"
#include "store/LedeboardModel.h"
#include "story/StoryRules.h"
#include "story/UnicodeText.h"
#include "support/Stories.h"

#include <QTest>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>

#include <algorithm>
#include <memory>

#include <random>

using testsupport::ids;
using testsupport::story;

namespace {

// Plain and other code points, composed and decomposed accents, case mappings that change a
// text's length, and a combining mark after a letter a shorter query stops at.
QList<StoryNote> stories() {
    // modelAsksItsSearch counts on "budget" finding A, E and F, and on "budgets" finding F alone.
    // G stays out because its u carries an accent. A story added here must not hold either word.
    return {
        story("A", "Budget vote", "#stories/in-progress\nThe budget passed.", 1, "europe"),
        story("B", "Café owners", "#stories/completed\nCafe\u0301 prices rose.", 1, "arts"),
        story("C", "STRASSE", "#stories/not-started\nDie Straße ist gesperrt.", 1, "europe"),
        story("D", "ΣΟΦΙΑ", "#stories/in-progress\nσοφία speaks", 1, "uk-royals"),
        story("E", "İstanbul", "#stories/completed\nbudget talks in İzmir"),
        story("F", "Noe\u0308l", "#stories/in-progress\nChrist\u00admas budgets", 1, "arts"),
        story("G", "Vote count", "#stories/not-started\nno\u0308 and bu\u0301dget"),
        story("H", "", "", 1, "Europe"),
        story("I", "İÇ", "#stories/in-progress"),
        story("J", "Q\u0301uote", "#stories/completed\nno composed form"),
    };
}

// The stories of one status, in order.
QList<StoryNote> filteredByStatus(const QList<StoryNote> &notes, Status status) {
    // Works the list out from the notes alone, so it can be compared with one the search gives
    // back.
    QList<StoryNote> result;
    std::copy_if(notes.begin(), notes.end(), std::back_inserter(result),
                 [status](const StoryNote &note) { return note.status == status; });
    return result;
}

// Texts where the bytes an index finds are not yet a match: an ASCII letter before a combining
// mark, a joiner or a spacing mark, after a prepended mark, CR LF, emoji sequences, flags, Latin-1
// capitals, a final sigma, lone surrogates, bytes that are no UTF-8, a query across the end of a
// title and the start of its text.
QList<StoryNote> trickyStories() {
    // Begins with A to J, so that the rows written for stories() can run over this list as well.
    QList<StoryNote> notes = stories();
    const auto add = [&notes](const QString &id, const QString &title, const NoteText &text) {
        // The status is read from the tag in the text, with completed for a text without one. No
        // beat is set, so a search within a beat leaves these stories out.
        notes.append({id, title, text, 1, detectStatus(text.toString()).value_or(Status::completed),
                      std::nullopt});
    };
    // Title and text are searched apart: "bc" and "abcd" would be found only if the two were run
    // together.
    add("K", "ab", "cd #stories/completed");
    // A letter counts only as a whole character: the e before the joiner and the q before the
    // spacing mark are parts of longer ones, and U+0600 takes the k after it. "ka\r" is no match
    // before "\r\n", which is one character, while "kb\r" is, as that CR stands alone.
    add("L", "x", "#stories/in-progress\nka\u0301 ke\u200dz kq\u0903 \u0600k ka\r\nkb\r");
    // Two British flags in a row also hold the code points of the pair B, G, but across the middle
    // of the two flags, so that pair must not be found.
    add("M", "\U0001F469\u200D\U0001F4BB team",
        "\U0001F1EC\U0001F1E7\U0001F1EC\U0001F1E7 #stories/completed");
    add("N", "\u00C0LA CARTE", "\u00C9T\u00C9 \u00D7 \u00DE #stories/completed \u00B5");
    add("O", "\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2 #stories/not-started");
    add("P", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), "#stories/completed");
    // Built from bytes, not from a QString, as the stray and cut-off sequences could not be
    // written as one. The queries with U+FFFD aim at what such bytes turn into.
    add("Q", "bytes", NoteText::fromUtf8("\xC3 caf\xFF\xE9 \xE2\x82 #stories/completed end"));
    // The two Hangul letters compose to one syllable, so a query for the first alone must not find
    // them.
    add("R", "", "#stories/completed\n\u1100\u1161 \u0915\u094D\u0937 ak");
    return notes;
}

// Titles and texts that tell the search's rules apart: case mappings (the Turkish dotted capital
// I, Greek sigmas, the Kelvin sign, Latin-1 capitals, the sharp s), composed and decomposed
// accents, curly quotes and dashes, and a plain match followed far later by a letter that needs
// the full rules.
QList<StoryNote> ruleStories() {
    // whatAQueryMatches_data spells out ids in this list's order. Moving a story, or adding a word
    // that one of those queries finds, means changing its rows.
    return {
        story("budget", "BUDGET VOTE", "#stories/in-progress"),
        story("budgetary", "Other", "#stories/completed the budgetary rules"),
        story("istanbul", "\u0130STANBUL", "#stories/not-started"),
        story("greek", "\u039f\u0394\u039f\u03a3", "#stories/completed"),
        story("cafe", "Caf\u00e9", "#stories/completed"),
        story("decomposed", "x", "#stories/completed Cafe\u0301"),
        story("plain", "Shopping", "#stories/in-progress milk"),
        story("latin", "\u00c0\u00d7\u00de\u00df", "#stories/completed"),
        story("mesa", "x", "#stories/in-progress \u039c\u0395\u03a3\u0391"),
        story("council", "Budget vote", "#stories/in-progress the COUNCIL met"),
        story("zurich", "Z\u00fcrich caf\u00e9", "#stories/completed STRASSE"),
        story("combining", "x", "#stories/completed Cafe\u0301 budget"),
        story("dotted", "\u0130stanbul talks", "#stories/not-started"),
        story("quotes", "\u201cBrexit\u201d \u2014 deal", "#stories/in-progress"),
        story("kelvin", "x", "#stories/completed 300 \u212a"),
        story("late", "y",
              QStringLiteral("#stories/completed Budget") + QString(100, u' ') +
                  QStringLiteral("\u0130")),
    };
}

// Stories longer than the index's blocks, each with one of `words` placed across a block's end at
// a few distances, and one whose title ends with "ab" and whose text starts with "cd".
QList<StoryNote> longStories(const QStringList &words) {
    // 27 characters repeated 40 times, 1080 in all. It has to be at least as long as `before`
    // below, since left() gives the whole string when asked for more and the word would then start
    // too early.
    const QString filler = QStringLiteral("lorem ipsum dolor sit amet ").repeated(40);
    const QString tag = QStringLiteral("#stories/completed\n");
    QList<StoryNote> notes;
    for (const QString &word : words) {
        // With the title's 1 byte, the tag's 19 and the filler, the word starts `shift` bytes
        // before the end of the second block: at 1 only its first byte lies in that block, at 300
        // a short word lies wholly within it. Filler and tag must stay ASCII, so that characters
        // count as bytes.
        for (const qsizetype shift : {1, 5, 40, 70, 300}) {
            // The title's one byte and the tag come first in the bytes searched.
            const qsizetype before = 2 * GramFilter::blockBytes - shift - 1 - tag.size();
            notes.append(story(QString::number(notes.size()), "T",
                               tag + filler.left(before) + word + filler));
        }
    }
    // 300 characters of filler end in "lor", so the title ends in "lorab". Neither "abcd" nor "ab
    // cd" may be found across to the text.
    notes.append(story("title", filler.left(300) + "ab", "cd " + tag + filler));
    return notes;
}

// A story passes when the search form of its title or of its text holds the query's as a whole
// run of characters: the definition, written out without anything a search keeps.
QStringList passingByDefinition(const QList<StoryNote> &notes, const QString &typed,
                                const std::optional<QString> &beat) {
    using namespace unicodetext;
    // The typed text is trimmed before it is brought to its search form, so a query of white space
    // alone becomes empty and passes the stories the beat lets through.
    const QString query = searchForm(trimmedWhiteSpace(typed).toString());
    QStringList passing;
    for (const StoryNote &note : notes) {
        // Once a beat is given, a story without one is left out, also when the query is empty.
        if (beat && !(note.beat && equivalent(*note.beat, *beat)))
            continue;
        // Title and text are asked one after the other, never joined, so a match cannot run from
        // one into the other.
        if (query.isEmpty() || contains(searchForm(note.title), query) ||
            contains(searchForm(note.text.toString()), query))
            passing.append(note.id);
    }
    return passing;
}

// Whether the query occurs in the text's search form as whole characters, found from nothing but
// ICU's full lower case, its composition and its segmentation of the whole search form at once.
bool holdsByIcu(const QString &text, const QString &query) {
    // The query must already be in its search form; only the text is converted here. The text is
    // lower-cased first and composed after, so "CAFE" with a combining acute becomes "café" with
    // one é.
    UErrorCode error = U_ZERO_ERROR;
    const icu::UnicodeString lowered =
        icu::UnicodeString(false, reinterpret_cast<const UChar *>(text.utf16()),
                           int32_t(text.size()))
            .toLower(icu::Locale::getRoot());
    const icu::UnicodeString composed =
        icu::Normalizer2::getNFCInstance(error)->normalize(lowered, error);
    QString form(reinterpret_cast<const QChar *>(composed.getBuffer()), composed.length());
    // Both sigmas take one UTF-16 unit, so positions in `form` still agree with the boundaries
    // found in `composed`. A replacement of another length would shift them.
    form.replace(QChar(0x03C2), QChar(0x03C3));
    const std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), error));
    // The iterator goes on referring to `composed`, which therefore has to outlive it unchanged.
    characters->setText(composed);
    // Boundaries come out in rising order, from 0 to the text's length, as the binary search below
    // requires.
    std::vector<qsizetype> boundaries;
    for (int32_t at = characters->first(); at != icu::BreakIterator::DONE; at = characters->next())
        boundaries.push_back(at);
    const auto holds = [&](qsizetype at) {
        return std::binary_search(boundaries.begin(), boundaries.end(), at);
    };
    // Goes on one unit after a rejected place, so that overlapping ones are tried too. In two
    // British flags the boundaries are 0, 4 and 8; the pair B, G is found at 2, which is none of
    // them, and is rejected.
    for (qsizetype at = form.indexOf(query); at >= 0; at = form.indexOf(query, at + 1)) {
        if (holds(at) && holds(at + query.size()))
            return true;
    }
    return false;
}

// Every list a search answers, named so that a difference says where it lies.
QStringList answers(StorySearch &search) {
    // The full list comes first and then one line per status, so comparing two results also
    // compares the order within each list.
    QStringList lists{QStringLiteral("all: ") + ids(search.results()).join(',')};
    for (Status status : allCases<Status>())
        lists.append(rawValue(status) + ": " + ids(search.filtered(status)).join(','));
    return lists;
}

} // namespace

// Qt Test runs a private slot as a test and calls the slot of the same name ending in _data first
// to get its rows.
class TestStorySearch : public QObject {
    Q_OBJECT

private slots:
    // What a query finds, with the stories' index and without it: the stories whose title or
    // text holds the query as whole characters, up to case and composition; white space around
    // the query is no part of it.
    void whatAQueryMatches_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("searching");
        QTest::addColumn<QStringList>("expected");
        // Gathered from the stories themselves, so the rows for empty queries stay right when a
        // story is added.
        QStringList everyStory;
        for (const StoryNote &note : ruleStories())
            everyStory.append(note.id);
        QTest::newRow("empty") << "" << false << everyStory;
        QTest::newRow("blank") << QStringLiteral(" \n\t\u2028\u3000") << false << everyStory;
        // The story "combining" ends in "budget" with nothing after it, so it would be lost if the
        // space typed after the word were kept.
        QTest::newRow("trimmed and lower-cased, after a combining mark and before a dotted I")
            << "  Budget \n"
            << true << QStringList{"budget", "budgetary", "council", "combining", "late"};
        QTest::newRow("dotted capital I lower-cases to i and a dot")
            << QStringLiteral("i\u0307stanbul") << true << QStringList{"istanbul", "dotted"};
        QTest::newRow("dotted I typed in capitals")
            << QStringLiteral("\u0130STANBUL") << true << QStringList{"istanbul", "dotted"};
        // The capital lower-cases to i and a combining dot, which form one character; a bare i is
        // only a part of it.
        QTest::newRow("plain i is another character") << "istanbul" << true << QStringList{};
        QTest::newRow("after a dotted capital I") << "talks" << true << QStringList{"dotted"};
        QTest::newRow("final sigma")
            << QStringLiteral("\u03bf\u03b4\u03bf\u03c2") << true << QStringList{"greek"};
        QTest::newRow("medial sigma at the end matches a final one")
            << QStringLiteral("\u03bf\u03b4\u03bf\u03c3") << true << QStringList{"greek"};
        // Typed last in a word, the capital lower-cases to the final sigma, while the one inside
        // the story's word becomes the medial one. The two meet only because the search form makes
        // them the same letter.
        QTest::newRow("capital sigma typed last finds a medial one")
            << QStringLiteral("\u039c\u0395\u03a3") << true << QStringList{"mesa"};
        QTest::newRow("whole word in capitals")
            << QStringLiteral("\u039c\u0395\u03a3\u0391") << true << QStringList{"mesa"};
        QTest::newRow("final sigma typed inside a word")
            << QStringLiteral("\u03bc\u03b5\u03c2\u03b1") << true << QStringList{"mesa"};
        QTest::newRow("sigma is no other letter")
            << QStringLiteral("\u039c\u0395\u03a1") << true << QStringList{};
        QTest::newRow("precomposed query in capitals, precomposed and decomposed texts")
            << QStringLiteral("CAF\u00c9") << true
            << QStringList{"cafe", "decomposed", "zurich", "combining"};
        QTest::newRow("decomposed query matches both forms")
            << QStringLiteral("CAFE\u0301") << true
            << QStringList{"cafe", "decomposed", "zurich", "combining"};
        // The é is one character after composition, so "caf" ends on a boundary and matches,
        // whereas "cafe" in the next row finds nothing.
        QTest::newRow("base letter alone is no match")
            << "caf" << true << QStringList{"cafe", "decomposed", "zurich", "combining"};
        QTest::newRow("e does not match e-acute") << "cafe" << true << QStringList{};
        QTest::newRow("base letters do not match an accented letter")
            << "cafe b" << true << QStringList{};
        QTest::newRow("decomposed query across a decomposed text")
            << QStringLiteral("cafe\u0301 b") << true << QStringList{"combining"};
        QTest::newRow("combining mark typed after a plain match")
            << QStringLiteral("budget\u0301") << true << QStringList{};
        QTest::newRow("text only") << "milk" << true << QStringList{"plain"};
        QTest::newRow("Kelvin sign") << "300 k" << true << QStringList{"kelvin"};
        QTest::newRow("curly quotes and a dash")
            << QStringLiteral("\u201cbrexit\u201d \u2014") << true << QStringList{"quotes"};
        QTest::newRow("capitals") << "Strasse" << true << QStringList{"zurich"};
        // Lower-casing leaves the sharp s as it is and does not spread it to "ss", so STRASSE in
        // the story "zurich" stays unfound.
        QTest::newRow("sharp s is no double s")
            << QStringLiteral("STRA\u00dfE") << true << QStringList{};
        QTest::newRow("Latin-1 capitals")
            << QStringLiteral("\u00e0\u00d7\u00fe\u00df") << true << QStringList{"latin"};
        // Latin-1 capitals lie 0x20 below their small letters, and the division sign U+00F7 lies
        // 0x20 above the multiplication sign U+00D7. Lower-casing by that distance alone would
        // wrongly find the story "latin".
        QTest::newRow("multiplication sign has no lower case")
            << QStringLiteral("\u00f7") << true << QStringList{};
    }
    void whatAQueryMatches() {
        QFETCH(QString, query);
        QFETCH(bool, searching);
        QFETCH(QStringList, expected);
        const QList<StoryNote> notes = ruleStories();
        StorySearch reading(notes);
        StorySearch indexed(notes);
        indexed.setIndex(SearchIndex::build(notes));
        // Without this check a search that had not taken its index would read the texts like the
        // other one, and the comparison would prove nothing about the index.
        QVERIFY(indexed.isIndexed());
        for (StorySearch *search : {&reading, &indexed}) {
            search->setQuery(query);
            QCOMPARE(search->isSearching(), searching);
            QCOMPARE(ids(search->results()), expected);
            QCOMPARE(search->resultCount(), expected.size());
            for (Status status : allCases<Status>()) {
                QStringList ofStatus;
                for (const StoryNote &note : notes) {
                    // Going through the notes, not through `expected`, keeps the list's order
                    // within the status.
                    if (note.status == status && expected.contains(note.id))
                        ofStatus.append(note.id);
                }
                QCOMPARE(ids(search->filtered(status)), ofStatus);
                QCOMPARE(search->count(status), ofStatus.size());
            }
        }
    }

    // The search keeps what it found while the query grows and shrinks; a search that starts
    // afresh on each query must give the same lists.
    void cachedAnswersEqualFreshOnes_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<std::optional<QString>>("beat");
        const std::optional<QString> none;
        QTest::newRow("typing and deleting")
            << QStringList{"b",      "bu",  "bud", "budg", "budge", "budget", "budgets",
                           "budget", "bud", "b",   "",     "v",     "vo",     "vote"}
            << none;
        // A longer query can find stories the shorter one did not: "cafe" finds none, but with the
        // combining mark added it finds B. Narrowing the list kept for "cafe" would miss it.
        QTest::newRow("accents typed as letter then mark")
            << QStringList{"caf",     "cafe", "cafe\u0301", "café",      "café ",
                           " café o", "no",   "noe",        "noe\u0308", "noël"}
            << none;
        // The same trap without a composed form: "q" must not find J, whose Q carries an accent,
        // but q with that accent must.
        QTest::newRow("case mappings that change the length")
            << QStringList{"s",        "st", "str",     "stra",     "straß", "strass",
                           "straße",   "i",  "i\u0307", "i\u0307s", "q",     "q\u0301",
                           "q\u0301u", "σ",  "σο",      "σοφ",      "σοφι",  "σοφία"}
            << none;
        QTest::newRow("within a beat")
            << QStringList{"b", "bu", "bud", "budget", "", "s", "st", "str"}
            << std::optional<QString>("europe");
        // The first and last queries are blank, so the beat alone decides there, and the search
        // must come back to that list after a real query.
        QTest::newRow("white space and soft hyphen")
            << QStringList{" ", "  b", "  bu ", "christ", "christ\u00ad", "christ\u00adm", "\t"}
            << std::optional<QString>("arts");
    }
    void cachedAnswersEqualFreshOnes() {
        QFETCH(QStringList, typed);
        QFETCH(std::optional<QString>, beat);
        const QList<StoryNote> notes = stories();
        // One search sees the whole series and builds on what it kept, while `fresh` below meets
        // one query with nothing kept. A difference thus points at the kept results.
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

    // With the stories' index the search answers what the definition does, while typing and
    // deleting, and so does the search that reads the texts.
    void indexedAnswersEqualTheDefinition_data() {
        // Takes over the rows written for stories(), whose columns this test shares. A row added
        // there runs here as well, over the longer list.
        cachedAnswersEqualFreshOnes_data();
        const std::optional<QString> none;
        QTest::newRow("letters joined to marks, joiners and prepended marks")
            << QStringList{"k",      "ka",      "ka\u0301", "ke", "ke\u200d", "kq",    "kq\u0903",
                           "\u0600", "\u0600k", "k",        "a",  "z",        "\u0903"}
            << none;
        QTest::newRow("line endings")
            << QStringList{"a\r", "ka\r", "ka\r\n", "ka\r\nk", "\nkb", "kb\r", "kb"} << none;
        QTest::newRow("emoji and flags") << QStringList{"\U0001F469",
                                                        "\U0001F4BB",
                                                        "\U0001F469\u200D\U0001F4BB",
                                                        "\U0001F1EC\U0001F1E7",
                                                        "\U0001F1E7\U0001F1EC",
                                                        "team"}
                                         << none;
        QTest::newRow("Latin-1 and Greek capitals") << QStringList{"\u00E0",
                                                                   "\u00E0la",
                                                                   "\u00C0LA C",
                                                                   "\u00E9t\u00E9",
                                                                   "\u00D7",
                                                                   "\u00FE",
                                                                   "\u00B5",
                                                                   "\u039C",
                                                                   "odos",
                                                                   "\u03BF\u03B4\u03BF\u03C3",
                                                                   "\u03BF\u03B4\u03BF\u03C2",
                                                                   "\u03BF\u03B4"}
                                                    << none;
        // "bc" and "abcd" aim at K, the surrogate at P and the replacement characters at what the
        // bytes of Q give when read as text.
        QTest::newRow("not across a title's end, lone surrogates, stored bytes")
            << QStringList{"b",      "bc",         "abcd",
                           "ab",     "a\uFFFDb",   QStringLiteral("a") + QChar(0xD800),
                           "\uFFFD", "\uFFFD caf", "caf\uFFFD",
                           "end",    "\uFFFD #"}
            << none;
        QTest::newRow("Hangul and conjuncts")
            << QStringList{"\u1100", "\u1100\u1161", "\u0915", "\u0915\u094D", "ak", "a"} << none;
    }
    void indexedAnswersEqualTheDefinition() {
        QFETCH(QStringList, typed);
        QFETCH(std::optional<QString>, beat);
        const QList<StoryNote> notes = trickyStories();
        StorySearch indexed(notes);
        indexed.setIndex(SearchIndex::build(notes));
        QVERIFY(indexed.isIndexed());
        StorySearch reading(notes);
        indexed.setBeat(beat);
        reading.setBeat(beat);
        for (const QString &query : typed) {
            indexed.setQuery(query);
            reading.setQuery(query);
            const QStringList expected = passingByDefinition(notes, query, beat);
            QCOMPARE(ids(indexed.results()), expected);
            QCOMPARE(ids(reading.results()), expected);
            QCOMPARE(answers(indexed), answers(reading));
            // A story has one status, so the counts by status must add up to the whole result. A
            // story counted twice or left out shows in the sum.
            qsizetype counted = 0;
            for (Status status : allCases<Status>()) {
                QCOMPARE(indexed.count(status), indexed.filtered(status).size());
                counted += indexed.count(status);
            }
            QCOMPARE(indexed.resultCount(), counted);
            QCOMPARE(counted, expected.size());
        }
    }

    void longStoriesEqualTheDefinition_data() {
        QTest::addColumn<QString>("word");
        QTest::newRow("ASCII") << QStringLiteral("parliament vote");
        QTest::newRow("Latin-1") << QStringLiteral("caf\u00E9 \u00FCber");
        QTest::newRow("emoji sequence") << QStringLiteral("\U0001F469\u200D\U0001F4BB desk");
        QTest::newRow("letter before a combining mark") << QStringLiteral("ka\u0301 ki");
        QTest::newRow("final sigma") << QStringLiteral("\u03BF\u03B4\u03BF\u03C2 end");
        QTest::newRow("lone surrogate")
            << (QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y z"));
        QTest::newRow("across a title's end") << QStringLiteral("ab cd");
    }
    void longStoriesEqualTheDefinition() {
        QFETCH(QString, word);
        // The second word gives near misses for the ASCII row: up to "parliament v" both kinds of
        // story match, and from "parliament vo" on only the first.
        const QList<StoryNote> notes = longStories({word, QStringLiteral("parliament vat")});
        StorySearch indexed(notes);
        indexed.setIndex(SearchIndex::build(notes));
        StorySearch reading(notes);
        // Typed a character at a time and deleted; then behind text that comes before it, a
        // query longer than the bytes the index compares first.
        QStringList typed;
        // Lengths count UTF-16 units, so the emoji row also types half a surrogate pair, and other
        // rows stop between a letter and its mark.
        for (qsizetype length = 1; length <= word.size(); ++length)
            typed.append(word.left(length));
        // Starts one short of the full word, which the loop above has just typed.
        for (qsizetype length = word.size() - 1; length > 0; --length)
            typed.append(word.left(length));
        typed << "amet " + word
              << "sit amet lorem ipsum dolor sit amet lorem ipsum dolor sit amet " + word << "abcd"
              << "lorem ipsum dolor sit amet ab";
        for (const QString &query : typed) {
            indexed.setQuery(query);
            reading.setQuery(query);
            const QStringList expected = passingByDefinition(notes, query, std::nullopt);
            QCOMPARE(ids(indexed.results()), expected);
            QCOMPARE(ids(reading.results()), expected);
        }
    }

    // Notes in several scripts, from a kilobyte to a few megabytes, where the queries occur at
    // every turn but seldom as whole characters: the search with the index and the one that
    // reads the texts find what ICU's lower case, composition and segmentation of each whole
    // text give. The largest notes are searched in moments only when each search is linear.
    void internationalStoriesEqualTheDefinition_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("typed");
        const auto rows = [](const char *name, const QString &unit, const QStringList &typed) {
            // Sizes are in UTF-8 bytes: 1 KB, 64 KB and 4 MB. The flags' unit takes 248 bytes, so
            // the smallest row repeats it 1024 / 248 = 4 times. At least one copy is kept for a
            // unit longer than the size.
            for (const qsizetype size :
                 {qsizetype(1) << 10, qsizetype(64) << 10, qsizetype(4) << 20}) {
                QTest::addRow("%s, %lld KB", name, static_cast<long long>(size >> 10))
                    << unit.repeated(std::max<qsizetype>(1, size / unit.toUtf8().size())) << typed;
            }
        };
        rows("decomposed accents",
             QStringLiteral("De\u0301ja\u0300 vu, CAFE\u0301 \u00e9t\u00e9. "),
             {"d", "de", "d\u00e9j\u00e0", "caf\u00e9", "cafe", "CAF\u00c9 ", "e\u0301t"});
        rows(
            "Turkish dotted and dotless i",
            QStringLiteral("\u0130stanbul'da \u0131l\u0131k G\u00dcN, I\u011eDIR \u0130ZM\u0130R "),
            {"i", "\u0130", "i\u0307stanbul", "istanbul", "\u0131", "\u0131l\u0131k", "I",
             "\u0131\u011fd\u0131r", "izmir", "zm"});
        // The marks on the first letter are typed in both orders. Composition sorts marks into one
        // fixed order, so the order typed must make no difference.
        rows("pointed Hebrew",
             QStringLiteral("\u05e9\u05c1\u05b8\u05dc\u05d5\u05b9\u05dd \u05e2\u05b2\u05dc\u05b5"
                            "\u05d9\u05db\u05b6\u05dd "),
             {"\u05e9", "\u05e9\u05c1", "\u05e9\u05b8\u05c1", "\u05dc", "\u05d5\u05b9\u05dd",
              "\u05dd \u05e2"});
        rows("Arabic with its marks",
             QStringLiteral("\u0627\u0644\u0633\u0651\u064e\u0644\u064e\u0627\u0645\u064f "
                            "\u0645\u064e\u0631\u0652\u062d\u064e\u0628\u064b\u0627 "),
             {"\u0627", "\u0627\u0644", "\u0633", "\u0633\u064e\u0651", "\u0645\u064f \u0645",
              "\u0628\u064b\u0627"});
        // A joiner binds an emoji to the emoji after it but does not bind a plain letter to one.
        // So "a" with its joiner is a whole character before the laptop, while the man with his
        // joiner is not.
        rows("emoji sequences and flags",
             QStringLiteral("\U0001F468\u200d\U0001F469\u200d\U0001F467\u200d\U0001F466"
                            "\U0001F469\U0001F3FD\u200d\U0001F4BB \U0001F3F3\ufe0f\u200d"
                            "\U0001F308\U0001F1EC\U0001F1E7\U0001F1EB\U0001F1F7 xa\u200d"
                            "\U0001F4BB "),
             {"\U0001F468", "\U0001F469", "\U0001F1EB\U0001F1F7", "\U0001F1E7\U0001F1EB",
              "\U0001F1EC", "\U0001F469\U0001F3FD\u200d\U0001F4BB", "\U0001F4BB",
              "\U0001F468\u200d", "\U0001F468\u200d\U0001F469", "a\u200d", "xa\u200d"});
        // The extra G in front shifts the pairing: G G, then B G 29 times, then B B. The pair G, B
        // occurs at nearly every turn and is never a whole flag. The unit holds 62 code points, an
        // even number, so repeating it keeps the pairing.
        rows("a run of flags, paired one code point off",
             QStringLiteral("\U0001F1EC") + QStringLiteral("\U0001F1EC\U0001F1E7").repeated(30) +
                 QStringLiteral("\U0001F1E7"),
             {"\U0001F1EC\U0001F1E7", "\U0001F1E7\U0001F1EC", "\U0001F1EC\U0001F1EC",
              "\U0001F1E7\U0001F1E7\U0001F1EC\U0001F1EC", "\U0001F1EC"});
        rows("Cyrillic",
             QStringLiteral("\u041f\u0420\u0418\u0412\u0415\u0422, \u043c\u0438\u0440! "
                            "\u0401\u043b\u043a\u0430 \u0438 \u0435\u0308\u0436 "),
             {"\u043f\u0440\u0438", "\u041c\u0418\u0420", "\u0451\u043b\u043a\u0430",
              "\u0451\u0436", "\u043c\u0438\u0440\u044b", "\u0436 \u043f"});
        rows("CJK",
             QStringLiteral("\u6771\u4eac\u90fd\u306e\u5929\u6c17\u306f\u6674\u308c\u3002"
                            "\u4e2d\u6587\u6d4b\u8bd5 "),
             {"\u5929", "\u5929\u6c17", "\u6d4b\u8bd5 \u6771", "\u6c17\u306f\u96e8"});
        rows("mixed scripts",
             QStringLiteral("Cafe\u0301 \u0130zmir \u05e9\u05c1\u05b8 \u0628\u0650 "
                            "\U0001F468\u200d\U0001F469 \u041c\u0418\u0420 \u6771\u4eac "),
             {"caf\u00e9 i\u0307", "\u05e9", "\u0628", "\U0001F468", "\u043c\u0438\u0440 \u6771"});
    }
    void internationalStoriesEqualTheDefinition() {
        // This column already holds the repeated text, up to 4 MB long, and not a single unit.
        QFETCH(QString, unit);
        QFETCH(QStringList, typed);
        // The long note, a short one of its unit and one that ends with a query's last letter.
        const QString tag = QStringLiteral("#stories/in-progress\n");
        // Cutting at 40 and 60 UTF-16 units can split a sequence, so the short note also tries
        // texts that end in the middle of a character.
        const QList<StoryNote> notes{story("long", "T", tag + unit),
                                     story("short", unit.left(40), tag + unit.left(60)),
                                     story("other", "Budget", tag + "vote")};
        StorySearch indexed(notes);
        indexed.setIndex(SearchIndex::build(notes));
        StorySearch reading(notes);
        // Some queries find the long note, some do not.
        qsizetype findingTheLongNote = 0;
        for (const QString &query : typed) {
            // Not trimmed, although the search drops white space around a query. A row's query
            // with a space at its end must therefore occur in the text with that space, as the one
            // in the accents row does.
            const QString form = unicodetext::searchForm(query);
            QStringList expected;
            for (const StoryNote &note : notes) {
                if (holdsByIcu(note.title, form) || holdsByIcu(note.text.toString(), form))
                    expected.append(note.id);
            }
            indexed.setQuery(query);
            reading.setQuery(query);
            QCOMPARE(ids(indexed.results()), expected);
            QCOMPARE(ids(reading.results()), expected);
            // Holds the definition itself against ICU, which gives the tests that compare with the
            // definition alone their footing.
            QCOMPARE(passingByDefinition(notes, query, std::nullopt), expected);
            findingTheLongNote += expected.contains(QStringLiteral("long"));
        }
        // A row whose queries all find the long note, or all miss it, could pass with a search
        // that gives one answer to everything. Each row therefore needs queries of both kinds.
        QVERIFY(findingTheLongNote > 0);
        QVERIFY(findingTheLongNote < typed.size());
    }

    // Enough stories that a search is split between threads: the parts' matches are joined in
    // the list's order.
    void manyStoriesEqualTheDefinition() {
        const QStringList words{
            "vote",     "budget", "caf\u00E9", "voter", "\u03A3\u039F\u03A6\u0399\u0391",
            "election", "votes"};
        const QStringList tags{"#stories/completed", "#stories/in-progress",
                               "#stories/not-started"};
        QList<StoryNote> notes;
        // The divisors 1, 7 and 49 make the three words vary independently. For i = 100 the title
        // is words[2], "café", and the text has the in-progress tag and "café vote 100".
        for (int i = 0; i < 10000; ++i) {
            const QString text = tags[i % 3] + "\n" + words[i % 7] + " " + words[(i / 7) % 7] +
                                 " " + QString::number(i);
            notes.append(story(QString::number(i), words[(i / 49) % 7], text));
        }
        StorySearch indexed(notes);
        indexed.setIndex(SearchIndex::build(notes));
        const QStringList typed{"v",           "vo",        "vot",  "vote",   "vote ",
                                "vote b",      "vote",      "vo",   "\u03C3", "\u03C3\u03BF\u03C6",
                                "caf\u00E9 v", "caf\u00E9", "1999", "19",     "e"};
        for (const QString &query : typed) {
            indexed.setQuery(query);
            const QStringList expected = passingByDefinition(notes, query, std::nullopt);
            QCOMPARE(ids(indexed.results()), expected);
            // A set keeps the lookups below quick; searching the list for each of 10000 notes and
            // each status would be slow.
            const QSet<QString> passing(expected.begin(), expected.end());
            for (Status status : allCases<Status>()) {
                QStringList ofStatus;
                for (const StoryNote &note : notes) {
                    if (note.status == status && passing.contains(note.id))
                        ofStatus.append(note.id);
                }
                QCOMPARE(ids(indexed.filtered(status)), ofStatus);
            }
        }
    }

    // Stories and queries put together at random from pieces that sit on either side of the
    // rules' edges, typed and deleted one piece at a time.
    void randomTypingEqualsTheDefinition() {
        // Several pieces change meaning with their neighbour: CR before LF, a lone accent or
        // joiner after a letter, two flag halves, the keycap mark after "#". Joining them at
        // random puts character boundaries where no single piece has them.
        const QStringList pieces{
            "a",      "b",          "A",          "\u00C0",     "\u00E0", "e\u0301", "\u00E9",
            "\u0301", "\u0600",     "\u200d",     "\u0903",     " ",      "\r\n",    "\r",
            "\n",     "\u00DF",     "SS",         "\u0130",     "i",      "\u03A3",  "\u03C2",
            "\u03C3", "\U0001F1EC", "\U0001F1E7", "\U0001F469", "#",      "\u20E3",  "\uFFFD"};
        // The fixed seed makes a failure come back on the next run.
        std::mt19937 random(7);
        const auto pick = [&] {
            return pieces[std::uniform_int_distribution<qsizetype>(0, pieces.size() - 1)(random)];
        };
        const auto joined = [&](int most) {
            QString text;
            for (int count = std::uniform_int_distribution(0, most)(random); count > 0; --count)
                text += pick();
            return text;
        };
        QList<StoryNote> notes;
        for (int i = 0; i < 200; ++i) {
            // One note in ten is built from bytes that end with the first byte of a two-byte
            // sequence, so its text is not valid UTF-8.
            const NoteText text = i % 10 == 0 ? NoteText::fromUtf8(joined(12).toUtf8() + "\xC3")
                                              : NoteText(joined(30));
            notes.append({QString::number(i), joined(5), text, 1, Status::completed, {}});
        }
        // Stays in use over all the rounds, so a round also starts from whatever the round before
        // left behind.
        StorySearch search(notes);
        search.setIndex(SearchIndex::build(notes));
        for (int round = 0; round < 60; ++round) {
            QStringList typed;
            QString query;
            for (int count = std::uniform_int_distribution(1, 5)(random); count > 0; --count) {
                query += pick();
                typed.append(query);
            }
            // Goes back from the last query but one: three pieces are typed as 1, 2, 3, 2, 1.
            for (qsizetype length = typed.size() - 2; length >= 0; --length)
                typed.append(typed[length]);
            for (const QString &each : typed) {
                search.setQuery(each);
                QCOMPARE(ids(search.results()), passingByDefinition(notes, each, std::nullopt));
            }
        }
    }

    // An index that comes while a query is typed changes no answer; a list replaced drops it.
    void indexArrivingMidTyping() {
        const QList<StoryNote> notes = trickyStories();
        StorySearch search(notes);
        search.setQuery("bud");
        const QStringList before = ids(search.results());
        // Comes after results were already worked out from the texts. The same query is asked
        // again first, then a longer and a shorter one, so that kept results are both narrowed and
        // widened with the index in place.
        search.setIndex(SearchIndex::build(notes));
        QCOMPARE(ids(search.results()), before);
        search.setQuery("budg");
        QCOMPARE(ids(search.results()), passingByDefinition(notes, "budg", std::nullopt));
        search.setQuery("bu");
        QCOMPARE(ids(search.results()), passingByDefinition(notes, "bu", std::nullopt));
        // The index belongs to the list it was built from, so the search has to let it go even
        // though the notes have not changed here.
        search.storiesReplaced();
        QVERIFY(!search.isIndexed());
    }

    // A list replaced with its split made elsewhere lists and counts what it would have worked
    // out itself, with and without a query or beat; what it held before is given back.
    void splitMadeElsewhereListsTheSame_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<std::optional<QString>>("beat");
        QTest::newRow("everything") << QString() << std::optional<QString>();
        QTest::newRow("a query") << "bud" << std::optional<QString>();
        QTest::newRow("a beat") << QString() << std::optional<QString>("europe");
    }
    void splitMadeElsewhereListsTheSame() {
        QFETCH(QString, query);
        QFETCH(std::optional<QString>, beat);
        QList<StoryNote> notes = stories();
        StorySearch given(notes);
        StorySearch own(notes);
        // Also makes the search work out its lists, as there must be something for storiesReplaced
        // to give back below.
        QVERIFY(!given.filtered(Status::inProgress).isEmpty());
        // Kept because `notes` is assigned over in the next line, while the lists given back are
        // those of the old stories.
        const QList<StoryNote> earlier = notes;
        notes = trickyStories();
        // The split has to be made from the new notes, after the assignment above. The other
        // search gets no split and must reach the same lists by itself.
        const StorySearch::Released released = given.storiesReplaced(StorySearch::split(notes));
        QVERIFY(std::any_of(released.begin(), released.end(), [&](const QList<StoryNote> &list) {
            return ids(list) == ids(filteredByStatus(earlier, Status::inProgress));
        }));
        own.storiesReplaced();
        for (StorySearch *search : {&given, &own}) {
            search->setQuery(query);
            search->setBeat(beat);
        }
        for (Status status : allCases<Status>()) {
            QCOMPARE(ids(given.filtered(status)), ids(own.filtered(status)));
            QCOMPARE(given.count(status), own.count(status));
        }
        QCOMPARE(ids(given.results()), ids(own.results()));
    }

    // An index whose making is called off gives nothing.
    void indexCalledOff() {
        QList<StoryNote> notes;
        for (int i = 0; i < 1000; ++i)
            notes.append(story(QString::number(i), "t", "#stories/completed"));
        int asked = 0;
        // Answers false the first time and true the second. The count of 2 shows both that the
        // making asks again while it works and that it stops asking once called off; 1000 stories
        // give it enough to do for a second question.
        QVERIFY(!SearchIndex::build(notes, [&asked] { return ++asked > 1; }));
        QCOMPARE(asked, 2);
        QVERIFY(SearchIndex::build(notes, [] { return false; }));
    }

    // The model answers what its search answers, also after the stories change under a query.
    void modelAsksItsSearch() {
        LedeboardModel model;
        // Set before there are any stories, so the model must apply a standing query to the list
        // it gets afterwards.
        model.setQuery("budget");
        model.setNotes(stories());
        const QList<StoryNote> notes = stories();
        StorySearch fresh(notes);
        fresh.setQuery("budget");
        QCOMPARE(ids(model.searchResults()), ids(fresh.results()));
        QCOMPARE(ids(model.searchResults()), (QStringList{"A", "E", "F"}));
        for (Status status : allCases<Status>())
            QCOMPARE(ids(model.filteredNotes(status)), ids(fresh.filtered(status)));
        model.setQuery("budgets");
        QCOMPARE(ids(model.searchResults()), QStringList{"F"});
        // The query still stands, and an emptied list must leave none of the earlier matches
        // behind.
        model.setNotes({});
        QCOMPARE(ids(model.searchResults()), QStringList{});
    }
};

// Runs with a QCoreApplication only, so the tests, the one that makes a LedeboardModel included,
// must not need a GUI application.
QTEST_GUILESS_MAIN(TestStorySearch)
#include "tst_storysearch.moc"
