/*
 * Checks the rules that read a story out of a note's text (its status tag, beat tag and title),
 * the display form of a beat, and the value behaviour of the StoryNote record: equality, hash,
 * date and sort order. Most checks are tables: Qt Test calls a slot's `_data` partner first to
 * fill in the rows, then runs the slot once per row, and QFETCH reads the current row by column
 * name. The remaining slots have no table and build their own values. The slots share nothing but
 * the constants below, so they can run alone or in any order.
 */
#include "story/StoryNote.h"
#include "story/StoryRules.h"

#include <QSet>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

using OptStatus = std::optional<Status>;
using OptText = std::optional<QString>;

// Precomposed é and its decomposed form: canonically equivalent texts.
static const QString eAcute = QStringLiteral("\u00e9");
// Two code units where `eAcute` has one. QString's `==` compares code units, so the two differ as
// strings; a test that treats them as equal is asking for Unicode equivalence.
static const QString eDecomposed = QStringLiteral("e\u0301");

class TestStoryRules : public QObject {
    Q_OBJECT

private slots:
    // The column names and types here must match the QFETCH lines of `detectStatus()`, since Qt
    // looks the data up by name at run time and the compiler can't check it.
    void detectStatus_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptStatus>("expected");
        // This row and the next two fix the ranking completed, not-started, in-progress. The
        // winning tag stands second in each text, so code that took the first tag it met would
        // fail.
        QTest::newRow("completed wins over in-progress")
            << "# A\n#stories/in-progress\n#stories/completed" << OptStatus(Status::completed);
        QTest::newRow("completed wins over not-started")
            << "#stories/not-started #stories/completed" << OptStatus(Status::completed);
        QTest::newRow("not-started wins over in-progress")
            << "#stories/in-progress\n#stories/not-started" << OptStatus(Status::notStarted);
        QTest::newRow("in-progress alone")
            << "x #stories/in-progress" << OptStatus(Status::inProgress);
        // The tag is sought as a plain piece of text: "#stories/in-progressive" contains
        // "#stories/in-progress", and that is enough.
        QTest::newRow("substring, no word boundary")
            << "#stories/in-progressive" << OptStatus(Status::inProgress);
        QTest::newRow("glued to other text")
            << "abc#stories/completed-2024" << OptStatus(Status::completed);
        // A tag in other letter case is no tag, and the answer is then an empty optional, not some
        // default status.
        QTest::newRow("case-sensitive") << "#Stories/Completed" << OptStatus();
        QTest::newRow("no tag") << "# Note\n#stories\n#beats/europe" << OptStatus();
        QTest::newRow("empty") << QString() << OptStatus();
        // A combining mark after the tag's last letter makes another character: no tag there.
        QTest::newRow("combining mark joins last letter")
            << QStringLiteral("#stories/completed\u0301 #stories/in-progress")
            << OptStatus(Status::inProgress);
        QTest::newRow("non-ASCII around the tag")
            << QStringLiteral("Caf\u00e9 #stories/not-started \u2014 \U0001F4F0")
            << OptStatus(Status::notStarted);
    }
    void detectStatus() {
        QFETCH(QString, text);
        QFETCH(OptStatus, expected);
        // The `::` is needed: inside the class the plain name means this slot, which takes no
        // arguments and hides the function under test. The other slots named after a function do
        // the same.
        QCOMPARE(::detectStatus(text), expected);
    }

    void parseBeat_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptText>("expected");
        QTest::newRow("ends at line feed")
            << "x\n#beats/uk-politics\nmore" << OptText("uk-politics");
        // A beat runs from the prefix to the next white space or "#", so tags written without a
        // space between them still come apart.
        QTest::newRow("ends at #") << "#beats/europe#stories/completed" << OptText("europe");
        QTest::newRow("ends at end of text") << "#beats/israel" << OptText("israel");
        QTest::newRow("case kept") << "#beats/Europe" << OptText("Europe");
        // With nothing between the prefix and the end of the beat, the result is no beat at all,
        // not an empty string.
        QTest::newRow("at the very end") << "text #beats/" << OptText();
        QTest::newRow("followed by space") << "#beats/ europe" << OptText();
        QTest::newRow("followed by line feed") << "#beats/\neurope" << OptText();
        // The search doesn't go on after an empty beat: the first "#beats/" is followed by a
        // space, so the answer is none although "europe" comes later.
        QTest::newRow("only first occurrence counts") << "#beats/ #beats/europe" << OptText();
        QTest::newRow("first of two") << "#beats/defense #beats/europe" << OptText("defense");
        QTest::newRow("ends at tab") << "#beats/ukraine\tx" << OptText("ukraine");
        // White space here means more than the ASCII characters: the no-break space, U+2028 and
        // U+0085 end a beat too.
        QTest::newRow("ends at no-break space")
            << QStringLiteral("#beats/uk-us\u00a0x") << OptText("uk-us");
        QTest::newRow("ends at line separator")
            << QStringLiteral("#beats/uk-life\u2028x") << OptText("uk-life");
        // In a text with CR LF line ends the beat must not carry the carriage return along.
        QTest::newRow("ends at carriage return") << "#beats/uk-media\r\nx" << OptText("uk-media");
        QTest::newRow("ends at next-line U+0085")
            << QStringLiteral("#beats/uk-royals\u0085") << OptText("uk-royals");
        // The comparison is by code units, so the accent has to come back decomposed; a parser
        // that returned composed text would fail here.
        QTest::newRow("non-ASCII kept as written")
            << QStringLiteral("#beats/caf") + eDecomposed + " x"
            << OptText(QStringLiteral("caf") + eDecomposed);
        QTest::newRow("none") << "#beat/europe" << OptText();
        QTest::newRow("case-sensitive prefix") << "#Beats/europe" << OptText();
    }
    void parseBeat() {
        QFETCH(QString, text);
        QFETCH(OptText, expected);
        QCOMPARE(::parseBeat(text), expected);
    }

    void isMetadataLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("expected");
        // A bold label makes the whole line metadata, even with ordinary words after it.
        QTest::newRow("bold label") << "**Date:** 5 Mar" << true;
        QTest::newRow("tags only") << "#stories/in-progress #beats/europe" << true;
        QTest::newRow("tags with extra spaces") << "#a   #b" << true;
        QTest::newRow("heading") << "# Budget vote" << false;
        // One word without "#" is enough to make the line ordinary text; in the tag rows above
        // every word starts with "#".
        QTest::newRow("hashtag then words") << "#hashtag words" << false;
        // A blank line is not metadata. Yet `deriveTitle` has to pass over blank lines, as its
        // "only metadata lines" row shows, so it can't rely on this answer alone for them.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("only spaces") << "   " << false;
        QTest::newRow("plain") << "Budget" << false;
    }
    void isMetadataLine() {
        QFETCH(QString, line);
        QFETCH(bool, expected);
        QCOMPARE(::isMetadataLine(line), expected);
    }

    // The rows fix the order of choice: Bear's title if it is usable after trimming, then the
    // first usable line of the text, then "Untitled".
    void deriveTitle_data() {
        QTest::addColumn<QString>("bearTitle");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Bear title trimmed") << "  Budget vote  "
                                            << ""
                                            << "Budget vote";
        QTest::newRow("Bear title trimmed of line breaks")
            << QStringLiteral("\u2029Budget vote\n") << ""
            << "Budget vote";
        // The given title is only a tag, so it is refused. The text's first line is refused for
        // the same reason, and the second loses its "# " and becomes the title.
        QTest::newRow("tag title falls back to heading") << "#stories/in-progress"
                                                         << "#stories/in-progress\n# Budget vote"
                                                         << "Budget vote";
        QTest::newRow("bold title falls back") << "**Date:**"
                                               << "Vote"
                                               << "Vote";
        // Each line fails in its own way: tags only, a bold label, heading marks with nothing
        // after them, and blanks.
        QTest::newRow("only metadata lines") << ""
                                             << "#stories/completed\n**Status:** x\n#\n##\n\n   "
                                             << "Untitled";
        QTest::newRow("empty everything") << ""
                                          << ""
                                          << "Untitled";
        QTest::newRow("heading marks removed") << ""
                                               << "## Story Idea"
                                               << "Story Idea";
        // The line has a word without "#", so it is not metadata and may be the title; its "#" is
        // then removed like a heading mark although no space follows.
        QTest::newRow("hashtag then words") << ""
                                            << "#hashtag words"
                                            << "hashtag words";
        // Taking off the heading mark must not leave "#beats/uk" as the title: the line is dropped
        // and the next one used.
        QTest::newRow("tag line after heading marks skipped") << ""
                                                              << "# #beats/uk\nReal title"
                                                              << "Real title";
        QTest::newRow("bold line skipped") << ""
                                           << "**Status:** #stories/completed\nVote"
                                           << "Vote";
        QTest::newRow("spaces around line") << ""
                                            << "\n\n   #  Vote count  \n"
                                            << "Vote count";
        QTest::newRow("non-ASCII title kept")
            << "" << QStringLiteral("# Caf\u00e9 \u00fcber \U0001F4F0")
            << QStringLiteral("Caf\u00e9 \u00fcber \U0001F4F0");
        // Splitting at line feeds alone would leave a carriage return on each line. It must
        // neither make a blank line count as text nor end up in the title.
        QTest::newRow("CR LF lines") << ""
                                     << "#stories/completed\r\n\r\n# Real title\r\n"
                                     << "Real title";
        QTest::newRow("CR LF after the heading") << ""
                                                 << "# CRLF title\r\nbody"
                                                 << "CRLF title";
        QTest::newRow("CR LF after a bold line") << ""
                                                 << "**Date:** today\r\nVote count\r\n"
                                                 << "Vote count";
        QTest::newRow("CR LF after a tag line and blank line")
            << "#stories/in-progress"
            << "#stories/in-progress #beats/uk\r\n  \t\r\n## Budget vote \r\n"
            << "Budget vote";
        // "#" with a combining mark is a character of its own, not a heading mark.
        QTest::newRow("hash with combining mark is no heading mark")
            << "" << QStringLiteral("#\u0301 x") << QStringLiteral("#\u0301 x");
    }
    void deriveTitle() {
        QFETCH(QString, bearTitle);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(::deriveTitle(bearTitle, text), expected);
    }

    void beatLabel_data() {
        QTest::addColumn<QString>("beat");
        QTest::addColumn<QString>("expected");
        // The label is built piece by piece between dashes: "uk" and "us" go to capitals as a
        // whole, other pieces get only their first character raised.
        QTest::newRow("uk-us") << "uk-us"
                               << "UK-US";
        QTest::newRow("empty piece dropped") << "uk--life"
                                             << "UK-Life";
        // A lone dash has an empty piece on either side; both are dropped, so the label is empty.
        QTest::newRow("only dash") << "-"
                                   << "";
        QTest::newRow("defense") << "defense"
                                 << "Defense";
        QTest::newRow("rest unchanged") << "mcDonald"
                                        << "McDonald";
        // Only the exact lower-case "uk" is special, so "Uk" stays as it is. "uS" becomes "US"
        // merely because its first letter is raised.
        QTest::newRow("UK not lower-case uk") << "Uk-uS"
                                              << "Uk-US";
        // One character becomes two here, so mapping one code unit to one code unit is not enough.
        QTest::newRow("full upper-case mapping") << QStringLiteral("\u00dfport") << "SSport";
        QTest::newRow("first character is a cluster")
            << eDecomposed + "cole" << QStringLiteral("E\u0301cole");
    }
    void beatLabel() {
        QFETCH(QString, beat);
        QFETCH(QString, expected);
        QCOMPARE(::beatLabel(beat), expected);
    }

    void defaultBeatsAndLabels() {
        const QStringList expected{"defense", "europe",   "uk-politics",   "uk-religion",
                                   "uk-us",   "uk-life",  "uk-royals",     "israel",
                                   "ukraine", "uk-media", "uk-immigration"};
        QCOMPARE(::defaultBeats(), expected);
        QStringList labels;
        for (const QString &beat : ::defaultBeats())
            labels.append(::beatLabel(beat));
        // The extra parentheses are needed because QCOMPARE is a macro: the preprocessor would
        // take the commas inside the braces for argument separators.
        QCOMPARE(labels,
                 (QStringList{"Defense", "Europe", "UK-Politics", "UK-Religion", "UK-US", "UK-Life",
                              "UK-Royals", "Israel", "Ukraine", "UK-Media", "UK-Immigration"}));
    }

    void statusCases() {
        QCOMPARE(allCases<Status>().size(), size_t(3));
        // The order of the cases is checked as well as their number, so reordering the
        // enumeration's list shows up here.
        QCOMPARE(allCases<Status>()[0], Status::notStarted);
        QCOMPARE(allCases<Status>()[2], Status::completed);
        QCOMPARE(tag(Status::notStarted), QStringLiteral("#stories/not-started"));
        QCOMPARE(tag(Status::inProgress), QStringLiteral("#stories/in-progress"));
        QCOMPARE(tag(Status::completed), QStringLiteral("#stories/completed"));
        QCOMPARE(label(Status::notStarted), QStringLiteral("Not Started"));
        QCOMPARE(label(Status::inProgress), QStringLiteral("In Progress"));
        // The raw value is a different spelling from the tag: "inProgress" here, "in-progress"
        // there.
        QCOMPARE(rawValue(Status::inProgress), QStringLiteral("inProgress"));
        QCOMPARE(fromRawValue<Status>(u"completed"), std::optional(Status::completed));
        // Raw values are matched exactly; other case, a leading space or an empty string gives no
        // status.
        QCOMPARE(fromRawValue<Status>(u"Completed"), std::optional<Status>());
        QCOMPARE(fromRawValue<Status>(u" completed"), std::optional<Status>());
        QCOMPARE(fromRawValue<Status>(u""), std::optional<Status>());
    }

    void recordIdentityEqualityAndHash() {
        StoryNote a{"ID-1", "Vote", "#stories/completed", 10.5, Status::completed, "europe"};
        StoryNote sameStoryOtherText = a;
        sameStoryOtherText.text += " more";
        QCOMPARE(sameStoryOtherText.id, a.id);
        // The same id doesn't make two records equal; a changed text is enough to tell them apart.
        QVERIFY(!(sameStoryOtherText == a));

        StoryNote noBeat = a;
        noBeat.beat.reset();
        QVERIFY(!(noBeat == a));
        StoryNote emptyBeat = a;
        emptyBeat.beat = QString();
        // A null QString equals an empty one, so the difference has to come from whether the
        // optional holds a value.
        QVERIFY(!(noBeat == emptyBeat));
        QVERIFY(qHash(noBeat) != qHash(emptyBeat));

        StoryNote later = a;
        // The next double after 10.5: times are compared exactly, without a tolerance.
        later.modified = std::nextafter(10.5, 11.0);
        QVERIFY(!(later == a));

        // Canonically equivalent texts make equal records with equal hashes.
        StoryNote composed{"ID-2", "Caf" + eAcute, "x", 1, Status::notStarted, "caf" + eAcute};
        StoryNote decomposed{"ID-2", "Caf" + eDecomposed, "x",
                             1,      Status::notStarted,  "caf" + eDecomposed};
        QVERIFY(composed == decomposed);
        // Equal records must hash alike under the same seed, or a hash lookup could miss one of
        // them, and the set below might keep both.
        QCOMPARE(qHash(composed, 7), qHash(decomposed, 7));
        QSet<StoryNote> set{composed, decomposed, a};
        // Three records go in and two stay, because the composed and decomposed ones count as one.
        QCOMPARE(set.size(), 2);
    }

    // Dates a calendar can show lie within 10,000 years of Bear's reference date; anything else
    // is no date.
    void modifiedDateTime_data() {
        QTest::addColumn<double>("modified");
        QTest::addColumn<QDateTime>("expected");
        // About 315,569,520,000 seconds, using the mean Gregorian year of 365.2425 days.
        const double tenThousandYears = 10000 * 365.2425 * 86400;
        const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        QTest::newRow("reference date") << 0.0 << reference;
        QTest::newRow("milliseconds kept")
            << 731521620.25 // 2024-03-07 16:27:00.250 UTC
            << QDateTime(QDate(2024, 3, 7), QTime(16, 27, 0, 250), QTimeZone::utc());
        // The limit itself is still a date, in both directions.
        QTest::newRow("10,000 years later")
            << tenThousandYears << reference.addSecs(qint64(tenThousandYears));
        QTest::newRow("10,000 years earlier")
            << -tenThousandYears << reference.addSecs(-qint64(tenThousandYears));
        // The next double up, some 0.00006 seconds further; 1e300 only gives the direction.
        // Rounding to milliseconds before testing the range would lose this step and accept the
        // value.
        QTest::newRow("just beyond") << std::nextafter(tenThousandYears, 1e300) << QDateTime();
        QTest::newRow("just before") << -std::nextafter(tenThousandYears, 1e300) << QDateTime();
        // Converting a double this large to an integer is undefined in C++, so the range must be
        // tested on the double first.
        QTest::newRow("largest double") << std::numeric_limits<double>::max() << QDateTime();
        QTest::newRow("lowest double") << std::numeric_limits<double>::lowest() << QDateTime();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QDateTime();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << QDateTime();
        // Every ordered comparison with NaN is false, so a test that only asks whether the value
        // lies outside the limits would let it through.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QDateTime();
    }
    void modifiedDateTime() {
        QFETCH(double, modified);
        QFETCH(QDateTime, expected);
        StoryNote note;
        note.modified = modified;
        // Validity is compared for every row; the instant is compared only where a date is
        // expected.
        QCOMPARE(note.modifiedDateTime().isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(note.modifiedDateTime().toUTC(), expected);
    }

    // Newest first: infinities beyond every date, NaN after everything, ties in their order.
    void modifiedLaterOrder() {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // The entries are shuffled, with three sets of ties: the two tens, the two zeros (0.0
        // equals -0.0) and the two NaNs.
        const QList<std::pair<QString, double>> stored{
            {"nan1", nan}, {"ten", 10},        {"minusInf", -inf}, {"huge", 1e300},
            {"nan2", nan}, {"inf", inf},       {"tenAgain", 10},   {"minusHuge", -1e300},
            {"zero", 0.0}, {"minusZero", -0.0}};
        QList<StoryNote> notes;
        for (const auto &[id, modified] : stored)
            notes.append(StoryNote{id, id, "", modified, Status::completed, {}});
        // A plain `>` would not do as the comparison: NaN would tie with both 10 and infinity,
        // which differ from each other, and sorting needs ties to be consistent. The stable sort
        // is what keeps tied notes in their stored order.
        std::stable_sort(notes.begin(), notes.end(), modifiedLater);
        QStringList ids;
        for (const StoryNote &note : notes)
            ids.append(note.id);
        QCOMPARE(ids, (QStringList{"inf", "huge", "ten", "tenAgain", "zero", "minusZero",
                                   "minusHuge", "minusInf", "nan1", "nan2"}));
    }
};

// Runs the tests without creating an application object. The class is declared in a .cpp file, so
// the moc output for its Q_OBJECT has to be included after it.
QTEST_APPLESS_MAIN(TestStoryRules)
#include "tst_storyrules.moc"
