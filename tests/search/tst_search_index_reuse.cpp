// An index made with the one before it takes over the search forms of the stories that hold the
// very same text and title, and answers every query as an index made afresh.

#include "search/SearchIndex.h"
#include "story/UnicodeText.h"
#include "support/Stories.h"

#include <QRandomGenerator>
#include <QTest>

using testsupport::story;

namespace {

// For each story, whether the query is found in it.
QList<bool> found(const SearchIndex &index, qsizetype stories, const QString &query) {
    QList<bool> result;
    const std::optional<SearchIndex::Needle> needle = index.needle(unicodetext::searchForm(query));
    for (qsizetype i = 0; i < stories; ++i)
        result.append(needle && index.find(i, *needle, 0) >= 0);
    return result;
}

} // namespace

class TestSearchIndexReuse : public QObject {
    Q_OBJECT

private slots:
    void answersAsAFreshIndex_data() {
        QTest::addColumn<QString>("query");
        QTest::newRow("English") << "budget";
        QTest::newRow("in a title") << "ferry";
        QTest::newRow("decomposed accent") << "cafe\u0301";
        QTest::newRow("Turkish dotted I") << "\u0130stanbul";
        QTest::newRow("pointed Hebrew") << "\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd";
        QTest::newRow("Cyrillic") << "\u0432\u044b\u0431\u043e\u0440\u044b";
        QTest::newRow("CJK") << "\u9078\u6319";
        QTest::newRow("emoji ZWJ sequence") << "\U0001F468\u200D\U0001F469\u200D\U0001F467";
        QTest::newRow("the new text only") << "zebra";
        QTest::newRow("the old title only") << "old headline";
    }
    void answersAsAFreshIndex() {
        QFETCH(QString, query);
        const NoteText budget("#stories/in-progress\nThe budget vote, caf\u00e9 owners");
        const NoteText ferry("#stories/completed\n\u0130stanbul ferry \u9078\u6319");
        const NoteText hebrew("\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd \u0412\u044b\u0431\u043e"
                              "\u0440\u044b");
        const NoteText family("\U0001F468\u200D\U0001F469\u200D\U0001F467 at home");
        const QList<StoryNote> before{story("A", "Budget", budget), story("B", "Ferry", ferry),
                                      story("C", "Old headline", hebrew),
                                      story("D", "Family", family)};
        const std::shared_ptr<const SearchIndex> first = SearchIndex::build(before);
        QVERIFY(first);
        // A patched read: a story gone, one edited (its text new), one retitled over the very
        // same text, one new, the rest taken over in another order.
        const QList<StoryNote> after{
            story("E", "Zebra crossing", NoteText("zebra")), story("D", "Family", family),
            story("C", "New headline", hebrew), story("A", "Budget", NoteText("budget cut"))};

        const std::shared_ptr<const SearchIndex> reused =
            SearchIndex::build(after, {}, SearchIndex::Previous{before, *first});
        const std::shared_ptr<const SearchIndex> fresh = SearchIndex::build(after);

        QVERIFY(reused && fresh);
        QVERIFY(*reused == *fresh);
        QCOMPARE(found(*reused, after.size(), query), found(*fresh, after.size(), query));
    }

    // Many long stories in several scripts patched the way reads patch them, again and again,
    // now and then most of them at once (then the forms of the few left are copied rather than
    // their old block kept): each index is the one made afresh, its counts and gram blocks
    // included.
    void patchedOverAndOverEqualsAFreshIndex() {
        const QStringList words{"budget", "café", "café", "İstanbul", "ı",
                                "שָׁלוֹם",
                                "выборы", "選挙",
                                "👨‍👩‍👧", "🇬🇧",
                                "مَرْحَبًا"};
        QRandomGenerator random(23);
        int made = 0;
        const auto newStory = [&] {
            QString text;
            // Up to about 40 of the filter's blocks.
            for (int count = int(random.bounded(1200)); count > 0; --count)
                text += words[random.bounded(int(words.size()))] + u' ';
            ++made;
            return story(QString::number(made), words[random.bounded(int(words.size()))],
                         NoteText(text));
        };
        QList<StoryNote> stories;
        for (int i = 0; i < 60; ++i)
            stories.append(newStory());
        std::shared_ptr<const SearchIndex> index = SearchIndex::build(stories);
        QVERIFY(index);
        for (int round = 0; round < 12; ++round) {
            QList<StoryNote> patched = stories;
            const int changes = round % 4 == 3 ? 50 : int(random.bounded(6));
            for (int change = changes; change > 0; --change) {
                const auto at = qsizetype(random.bounded(int(patched.size())));
                switch (random.bounded(4)) {
                case 0: // edited: a new text, to the front
                    patched.removeAt(at);
                    patched.prepend(newStory());
                    break;
                case 1: // untouched but moved to the front
                    patched.prepend(patched.takeAt(at));
                    break;
                case 2: // gone
                    patched.removeAt(at);
                    break;
                default: // new
                    patched.insert(at, newStory());
                }
            }
            const std::shared_ptr<const SearchIndex> reused =
                SearchIndex::build(patched, {}, SearchIndex::Previous{stories, *index});
            const std::shared_ptr<const SearchIndex> fresh = SearchIndex::build(patched);
            QVERIFY(reused && fresh);
            QVERIFY2(*reused == *fresh, qPrintable(QStringLiteral("round %1").arg(round)));
            stories = patched;
            index = reused;
        }
    }
};

QTEST_GUILESS_MAIN(TestSearchIndexReuse)
#include "tst_search_index_reuse.moc"
