#include "search/GramFilter.h"

#include <QByteArray>
#include <QTest>

#include <random>

namespace {

constexpr qsizetype block = GramFilter::blockBytes;

// `length` bytes of a filler that holds none of the needles below.
QByteArray filler(qsizetype length) {
    QByteArray text;
    while (text.size() < length)
        text += "lorem ipsum dolor sit amet ";
    return text.left(length);
}

// Runs laid one after another, with `gap` bytes between them that no run owns.
struct Runs {
    QByteArray bytes;
    std::vector<GramFilter::Run> runs;
};

Runs laidOut(const QList<QByteArray> &texts, qsizetype gap = 0) {
    Runs laid;
    for (const QByteArray &text : texts) {
        laid.bytes += QByteArray(gap, 'Z');
        laid.runs.push_back({laid.bytes.size(), laid.bytes.size() + text.size()});
        laid.bytes += text;
    }
    return laid;
}

// The start positions the filter keeps in run `run`, from `from` on.
std::vector<GramFilter::Span> keptSpans(const GramFilter &filter,
                                        const GramFilter::Candidates &candidates, qsizetype run,
                                        qsizetype from = 0) {
    std::vector<GramFilter::Span> spans;
    for (auto span = filter.next(candidates, run, from); span;
         span = filter.next(candidates, run, span->end))
        spans.push_back(*span);
    return spans;
}

bool covered(const std::vector<GramFilter::Span> &spans, qsizetype at) {
    return std::any_of(spans.begin(), spans.end(), [at](const GramFilter::Span &span) {
        return span.begin <= at && at < span.end;
    });
}

// Every place where `needle` starts within a run lies in a span the filter keeps.
void verifyEveryOccurrenceKept(const Runs &laid, const QByteArray &needle) {
    const std::optional<GramFilter> filter = GramFilter::build(laid.bytes, laid.runs);
    QVERIFY(filter);
    const std::optional<GramFilter::Candidates> candidates = filter->candidates(needle);
    QVERIFY(candidates);
    for (size_t run = 0; run < laid.runs.size(); ++run) {
        const QByteArrayView text =
            QByteArrayView(laid.bytes)
                .sliced(laid.runs[run].begin, laid.runs[run].end - laid.runs[run].begin);
        const std::vector<GramFilter::Span> spans = keptSpans(*filter, *candidates, qsizetype(run));
        for (qsizetype at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + 1)) {
            QVERIFY2(covered(spans, at),
                     qPrintable(QStringLiteral("run %1 at %2").arg(run).arg(at)));
        }
    }
}

} // namespace

class TestGramFilter : public QObject {
    Q_OBJECT

private slots:
    void keepsEveryOccurrence_data() {
        QTest::addColumn<QList<QByteArray>>("texts");
        QTest::addColumn<QByteArray>("needle");
        const QByteArray word = "parliament vote";
        const QByteArray longNeedle = "x" + filler(3 * GramFilter::reach) + "y";
        QTest::newRow("at a run's start and end")
            << QList<QByteArray>{word + filler(3 * block) + word} << word;
        for (const qsizetype before : {qsizetype(2), qsizetype(8), GramFilter::reach - 1}) {
            QTest::newRow(
                qPrintable(QStringLiteral("across a block's end, %1 bytes before").arg(before)))
                << QList<QByteArray>{filler(block - before) + word + filler(block)} << word;
        }
        QTest::newRow("longer than the grams looked at, across blocks")
            << QList<QByteArray>{filler(block - 5) + longNeedle + filler(10), longNeedle}
            << longNeedle;
        QTest::newRow("UTF-8 sequences split by a block's end")
            << QList<QByteArray>{filler(block - 3) + "caf\xC3\xA9 \xF0\x9F\x91\xA9 z\xC3\xBCrich" +
                                 filler(block)}
            << QByteArray("\xC3\xA9 \xF0\x9F\x91\xA9 z\xC3\xBC");
        QTest::newRow("runs shorter than a gram and empty")
            << QList<QByteArray>{"", "abc", word, "", filler(block) + word} << word;
        QTest::newRow("the same needle in many blocks")
            << QList<QByteArray>{(filler(block / 3) + word).repeated(20)} << word;
    }
    void keepsEveryOccurrence() {
        QFETCH(QList<QByteArray>, texts);
        QFETCH(QByteArray, needle);
        verifyEveryOccurrenceKept(laidOut(texts, 3), needle);
    }

    // Blocks that do not hold the needle's grams are dropped; a search starting later in a run
    // gets only what lies from there on.
    void dropsBlocksWithoutTheGrams_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("needle");
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<QList<qsizetype>>("spans"); // begin, end, begin, end, ...
        const QByteArray blank(block * 6, ' ');
        QTest::newRow("absent") << blank << QByteArray("vote") << qsizetype(0)
                                << QList<qsizetype>{};
        QByteArray once = blank;
        // Past the bytes the block before takes in.
        once.replace(3 * block + GramFilter::reach + 10, 4, "vote");
        QTest::newRow("in the fourth block only")
            << once << QByteArray("vote") << qsizetype(0) << QList<qsizetype>{3 * block, 4 * block};
        QTest::newRow("from within that block")
            << once << QByteArray("vote") << qsizetype(3 * block + 7)
            << QList<qsizetype>{3 * block + 7, 4 * block};
        QTest::newRow("from past it")
            << once << QByteArray("vote") << qsizetype(4 * block) << QList<qsizetype>{};
        QByteArray twice = blank;
        twice.replace(block - 2, 4, "vote");
        twice.replace(2 * block + 100, 4, "vote");
        // The first occurrence starts in the first block; its later grams lie in the second,
        // which the first block takes in.
        QTest::newRow("across a block's end, and alone")
            << twice << QByteArray("vote") << qsizetype(0)
            << QList<qsizetype>{0, block, 2 * block, 3 * block};
        QByteArray last = blank + "vote";
        QTest::newRow("a short last block") << last << QByteArray("vote") << qsizetype(0)
                                            << QList<qsizetype>{5 * block, 6 * block + 4};
    }
    void dropsBlocksWithoutTheGrams() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, needle);
        QFETCH(qsizetype, from);
        QFETCH(QList<qsizetype>, spans);
        const Runs laid = laidOut({filler(40), text, filler(40)});
        const std::optional<GramFilter> filter = GramFilter::build(laid.bytes, laid.runs);
        QVERIFY(filter);
        const std::optional<GramFilter::Candidates> candidates = filter->candidates(needle);
        QVERIFY(candidates);
        QList<qsizetype> kept;
        for (const GramFilter::Span &span : keptSpans(*filter, *candidates, 1, from))
            kept << span.begin << span.end;
        QCOMPARE(kept, spans);
    }

    // A needle shorter than a gram cannot be told: every block may hold it.
    void shortNeedleTellsNothing() {
        const Runs laid = laidOut({"abc def"});
        const std::optional<GramFilter> filter = GramFilter::build(laid.bytes, laid.runs);
        QVERIFY(filter);
        QVERIFY(!filter->candidates("abc"));
        QVERIFY(filter->candidates("abc "));
    }

    // Runs and needles put together at random from a few pieces, some of them multi-byte.
    void randomRunsKeepEveryOccurrence() {
        const QList<QByteArray> pieces{
            "a", "b", "ab", " ", "\xC3\xA9", "\xCE\xA3", "\xF0\x9F\x91\xA9", "\r\n", "vote"};
        std::mt19937 random(11);
        const auto joined = [&](int most) {
            QByteArray text;
            for (int count = std::uniform_int_distribution(0, most)(random); count > 0; --count)
                text +=
                    pieces[std::uniform_int_distribution<qsizetype>(0, pieces.size() - 1)(random)];
            return text;
        };
        QList<QByteArray> texts;
        for (int i = 0; i < 40; ++i)
            texts.append(joined(600));
        const Runs laid = laidOut(texts, 1);
        for (int round = 0; round < 200; ++round) {
            QByteArray needle;
            while (needle.size() < GramFilter::gramBytes)
                needle += joined(6);
            verifyEveryOccurrenceKept(laid, needle);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // A filter that copies the blocks of runs it shares with an earlier one holds the bits of a
    // filter made afresh, wherever the shared runs now lie: shifted across the 64 blocks of a
    // bitmap word, cut by new runs, or in another order.
    void reusedBlocksEqualAFreshFilter_data() {
        QTest::addColumn<QList<int>>("order"); // earlier runs by index, -1 a new one
        QTest::newRow("the same runs") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("a new run first") << QList<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("new runs between") << QList<int>{0, 1, -1, 2, 3, -1, -1, 4, 5, 6, 7};
        QTest::newRow("runs gone") << QList<int>{1, 2, 4, 7};
        QTest::newRow("moved to the front") << QList<int>{5, 0, 1, 2, 3, 4, 6, 7};
        QTest::newRow("reversed") << QList<int>{7, 6, 5, 4, 3, 2, 1, 0};
        QTest::newRow("all new") << QList<int>{-1, -1, -1};
        QTest::newRow("none") << QList<int>{};
    }
    void reusedBlocksEqualAFreshFilter() {
        QFETCH(QList<int>, order);
        std::mt19937 random(5);
        const auto text = [&random] {
            // From nothing to well over 64 blocks, so that runs start anywhere in a word.
            QByteArray bytes(std::uniform_int_distribution<qsizetype>(0, 40 * block)(random), '\0');
            for (char &byte : bytes)
                byte = char(std::uniform_int_distribution(0, 15)(random) + 'a');
            return bytes;
        };
        QList<QByteArray> earlierTexts;
        for (int i = 0; i < 8; ++i)
            earlierTexts.append(text());
        const Runs earlier = laidOut(earlierTexts, 3);
        const std::optional<GramFilter> before = GramFilter::build(earlier.bytes, earlier.runs);
        QVERIFY(before);

        QList<QByteArray> texts;
        std::vector<qsizetype> sameRuns;
        for (const int from : order) {
            texts.append(from < 0 ? text() : earlierTexts[from]);
            sameRuns.push_back(from);
        }
        const Runs laid = laidOut(texts, 1);
        const std::optional<GramFilter> reused = GramFilter::build(
            laid.bytes, laid.runs, {}, GramFilter::Previous{*before, sameRuns});
        const std::optional<GramFilter> fresh = GramFilter::build(laid.bytes, laid.runs);
        QVERIFY(reused && fresh);
        QVERIFY(*reused == *fresh);
    }

    void buildCalledOff() {
        const Runs laid = laidOut(QList<QByteArray>(1000, "some text"));
        int asked = 0;
        QVERIFY(!GramFilter::build(laid.bytes, laid.runs, [&asked] { return ++asked > 1; }));
        QCOMPARE(asked, 2);
    }
};

QTEST_GUILESS_MAIN(TestGramFilter)
#include "tst_gramfilter.moc"
