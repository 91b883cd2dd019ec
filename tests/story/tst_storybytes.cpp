/*
 * Holds a decision made straight from stored UTF-8 against the same decision made by decoding the
 * text first. The decoded route serves as the reference: a helper runs both routes on the same
 * bytes and compares story or no story, status and beat. Fixed rows also pin whether the bytes may
 * decide at all, while random texts check agreement widely and count how often a decision comes.
 */
#include "story/StoryBytes.h"
#include "story/StoryRules.h"
#include "story/Utf8Decoding.h"

#include <QTest>

#include <random>

namespace {

// What the rules over the decoded text say: no story, or its status and beat.
std::optional<std::pair<Status, std::optional<QString>>> byTheRules(const QByteArray &utf8) {
    const QString text = decodeUtf8(utf8);
    const std::optional<Status> status = detectStatus(text);
    // A beat without a status is no story, so it is not even parsed: "#beats/arts" alone gives
    // nullopt.
    if (!status)
        return std::nullopt;
    // The inner optional keeps a story without a beat apart from no story at all, and from a story
    // whose beat is an empty string.
    return std::pair{*status, parseBeat(text)};
}

// Checks that a decided answer is the rules' one; gives whether the bytes decided.
bool agreesWithTheRules(const QByteArray &utf8) {
    const StoryFromBytes fromBytes = storyFromBytes(utf8);
    const auto expected = byTheRules(utf8);
    switch (fromBytes.decided) {
    case StoryFromBytes::Decided::noStory:
        if (expected)
            qWarning() << "not a story by its bytes:" << utf8;
        return !expected;
    case StoryFromBytes::Decided::story:
        // `expected` is tested first because the comparisons after it dereference it.
        if (!expected || expected->first != fromBytes.status || expected->second != fromBytes.beat)
            qWarning() << "another story by its bytes:" << utf8;
        return expected && expected->first == fromBytes.status &&
               expected->second == fromBytes.beat;
    // Undecided claims nothing that could be wrong, so it counts as agreement; callers must look
    // at `decided` themselves to notice bytes that never decide.
    case StoryFromBytes::Decided::undecided:
        return true;
    }
    return false;
}

} // namespace

// A read takes a note's status and beat from its stored bytes where they decide; what they
// decide must be what the rules say over the decoded text.
class TestStoryBytes : public QObject {
    Q_OBJECT

private slots:
    void decidesAsTheRules_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<StoryFromBytes::Decided>("decided");
        using D = StoryFromBytes::Decided;
        QTest::newRow("tag and beat")
            << QByteArray("# Vote\n#stories/in-progress\n#beats/uk-us\n") << D::story;
        QTest::newRow("completed wins over the others")
            << QByteArray("#stories/in-progress #stories/not-started #stories/completed")
            << D::story;
        QTest::newRow("tag within a longer word")
            << QByteArray("x#stories/completedly") << D::story;
        QTest::newRow("no tag") << QByteArray("#stories/done #storie") << D::noStory;
        QTest::newRow("empty") << QByteArray() << D::noStory;
        QTest::newRow("beat to the line's end, CR LF")
            << QByteArray("#stories/completed\r\n#beats/ europe \r\nmore") << D::story;
        QTest::newRow("beat before a hash")
            << QByteArray("#beats/arts#x #stories/completed") << D::story;
        QTest::newRow("beat with accents and a keycap")
            << QByteArray("#stories/completed #beats/caf\xC3\xA9#\xE2\x83\xA3x") << D::story;
        QTest::newRow("empty beat at the end")
            << QByteArray("#stories/completed #beats/") << D::story;
        // The literal is split because a hex escape takes every hex digit after it: unsplit, the b
        // would join \xA8.
        QTest::newRow("beat ended by a line separator")
            << QByteArray("#stories/completed #beats/a\xE2\x80\xA8"
                          "b")
            << D::story;
        QTest::newRow("bytes that are no UTF-8 in the beat")
            << QByteArray("#stories/completed #beats/a\xC3 b\xFF\n") << D::story;
        QTest::newRow("sequences cut off in the beat")
            << QByteArray("#stories/completed #beats/a\xE2\x82z\xF0\x9F\x98\n") << D::story;
        // U+0301 joins the tag's last letter into one character, so matching bytes alone do not
        // settle whether the tag is there.
        QTest::newRow("combining mark after the tag")
            << QByteArray("#stories/completed\xCC\x81") << D::undecided;
        QTest::newRow("prepended mark before the tag")
            << QByteArray("\xD8\x80#stories/completed") << D::undecided;
        QTest::newRow("combining mark after the beat's prefix")
            << QByteArray("#stories/completed #beats/\xCC\x81x") << D::undecided;
        // Ill-formed bytes leave the answer open here, directly before the tag, though inside a
        // beat they do not.
        QTest::newRow("no UTF-8 before the tag")
            << QByteArray("\xC3#stories/completed") << D::undecided;
    }
    void decidesAsTheRules() {
        QFETCH(QByteArray, utf8);
        QFETCH(StoryFromBytes::Decided, decided);
        // Checked apart from the agreement below, which would also pass if every row came back
        // undecided.
        QCOMPARE(storyFromBytes(utf8).decided, decided);
        QVERIFY(agreesWithTheRules(utf8));
    }

    // Texts put together at random from pieces that sit on either side of the rules' edges.
    void randomTextsDecideAsTheRules() {
        const QList<QByteArray> pieces{"#stories/",    "completed", "in-progress", "not-started",
                                       "#beats/",      "#",         " ",           "\n",
                                       "\r",           "uk-us",     "x",           "\xCC\x81",
                                       "\xD8\x80",     "\xC3",      "\xC3\xA9",    "\xE2\x80\xA8",
                                       "\xE2\x83\xA3", "\t",        "\xFF",        "/"};
        // The fixed seed makes a failing text come up again on the next run.
        std::mt19937 random(12);
        int decided = 0;
        for (int round = 0; round < 20000; ++round) {
            QByteArray text;
            for (int count = std::uniform_int_distribution(1, 10)(random); count > 0; --count)
                text +=
                    pieces[std::uniform_int_distribution<qsizetype>(0, pieces.size() - 1)(random)];
            // Shown in hex, since a text can hold line breaks and ill-formed bytes.
            QVERIFY2(agreesWithTheRules(text), text.toHex().constData());
            decided += storyFromBytes(text).decided != StoryFromBytes::Decided::undecided;
        }
        // Most texts are decided by their bytes, or the reader would decode them after all.
        QVERIFY(decided > 10000);
    }
};

QTEST_GUILESS_MAIN(TestStoryBytes)
#include "tst_storybytes.moc"
