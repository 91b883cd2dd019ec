/*
 * Checks how a template's text becomes a new story: the heading takes the slug, and the date,
 * status and beat lines are rebuilt while everything else stays as it was. Expected texts can be
 * literal because the moment is fixed and the locale and time zone come from environment variables
 * that the tests set themselves. Those variables belong to the whole process, so init puts them
 * back to en_US and UTC before each row, and a test that needs others sets them afterwards.
 */
#include "bear/StoryTemplate.h"

#include <QTest>
#include <QTimeZone>

using BearService::buildStoryText;
using BearService::builtInTemplate;
using OptText = std::optional<QString>;

namespace {

// 5 March 2024, 14:07:30 UTC.
const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 30), QTimeZone::utc());

// The environment of a user: the date locale in LC_TIME (LANG stays en_US.UTF-8, LC_ALL unset)
// and the time zone in TZ.
void useLocaleAndZone(const char *locale, const char *zone) {
    // LC_ALL outranks LC_TIME, so a value left by another test or by the machine would hide the
    // locale set below.
    qunsetenv("LC_ALL");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LC_TIME", QByteArray(locale) + ".UTF-8");
    qputenv("TZ", zone);
}

} // namespace

class TestStoryTemplate : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row, which also keeps the machine's own locale and zone
    // out of the results.
    void init() { useLocaleAndZone("en_US", "UTC"); }

    void builtInTemplateText() {
        // The 20 lines hold 169 characters and the 19 newlines between them make 188. A newline at
        // the end would add an empty line to each split below.
        QCOMPARE(builtInTemplate.size(), 188);
        QVERIFY(!builtInTemplate.endsWith('\n'));
        const QStringList lines = builtInTemplate.split('\n');
        const QStringList expected{"# Story Slug",
                                   "",
                                   "**Date:**",
                                   "**Status:** #stories/in-progress",
                                   "**Beat:** #beats/",
                                   "",
                                   "## Story Idea",
                                   "",
                                   "",
                                   "## Reporting Notes",
                                   "",
                                   "",
                                   "## Sources & Contacts",
                                   "* [ ]",
                                   "* [ ]",
                                   "",
                                   "## Key Documents",
                                   "",
                                   "",
                                   "## Links & References"};
        QCOMPARE(lines, expected);
    }

    // The date follows the user's locale and time zone.
    void dateLine_data() {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("expected");
        // 14:07 UTC is 2:07 PM. The order of day, month and year is the same in every row; the
        // locale decides the month's name and the case of AM and PM.
        QTest::newRow("en_US") << QByteArray("en_US") << QByteArray("UTC")
                               << "**Date:** 5 Mar 2024 at 2:07 PM";
        QTest::newRow("en_GB") << QByteArray("en_GB") << QByteArray("UTC")
                               << "**Date:** 5 Mar 2024 at 2:07 pm";
        // New York is still on winter time on 5 March, five hours behind UTC: 14:07 becomes 9:07.
        QTest::newRow("New York") << QByteArray("en_US") << QByteArray("America/New_York")
                                  << "**Date:** 5 Mar 2024 at 9:07 AM";
        // Nine hours ahead gives 23:07, which is still 5 March.
        QTest::newRow("Tokyo, next day") << QByteArray("en_US") << QByteArray("Asia/Tokyo")
                                         << "**Date:** 5 Mar 2024 at 11:07 PM";
        // The month's name is German, while "at" and PM stay as they are.
        QTest::newRow("German") << QByteArray("de_DE") << QByteArray("Europe/Berlin")
                                << QStringLiteral("**Date:** 5 M\u00e4rz 2024 at 3:07 PM");
        // POSIX offsets count westwards, so CET-1 is one hour ahead of UTC. M3.5.0 is the last
        // Sunday of March, later than the 5th, so only that one hour is added.
        QTest::newRow("POSIX rule, winter")
            << QByteArray("en_GB") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3")
            << "**Date:** 5 Mar 2024 at 3:07 pm";
        // The zone's name stands in angle brackets because it holds a sign and digits; -5:30 means
        // 5 hours 30 minutes ahead, so 14:07 becomes 19:37.
        QTest::newRow("POSIX rule, hour without minutes")
            << QByteArray("en_US") << QByteArray("<+0530>-5:30")
            << "**Date:** 5 Mar 2024 at 7:37 PM";
    }

    // Which variable names the date locale: LC_ALL over LC_TIME over LANG.
    void dateLocaleVariables_data() {
        QTest::addColumn<QByteArray>("all");
        QTest::addColumn<QByteArray>("time");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QString>("expected");
        QTest::newRow("LC_TIME over LANG") << QByteArray() << QByteArray("en_GB.UTF-8")
                                           << QByteArray("en_US.UTF-8") << "5 Mar 2024 at 2:07 pm";
        QTest::newRow("LC_ALL over LC_TIME")
            << QByteArray("de_DE.UTF-8") << QByteArray("en_GB.UTF-8") << QByteArray("en_US.UTF-8")
            << QStringLiteral("5 M\u00e4rz 2024 at 2:07 PM");
        // Variables that are set but empty count as not set, so the choice falls through to LANG.
        QTest::newRow("LANG alone")
            << QByteArray() << QByteArray() << QByteArray("en_GB.UTF-8") << "5 Mar 2024 at 2:07 pm";
        // Both the character set after the dot and the modifier after the @ are ignored; de_DE is
        // what remains.
        QTest::newRow("modifier dropped")
            << QByteArray() << QByteArray("de_DE.UTF-8@euro") << QByteArray("en_US.UTF-8")
            << QStringLiteral("5 M\u00e4rz 2024 at 2:07 PM");
    }
    void dateLocaleVariables() {
        QFETCH(QByteArray, all);
        QFETCH(QByteArray, time);
        QFETCH(QByteArray, lang);
        QFETCH(QString, expected);
        // TZ is not touched here, so the UTC set by init applies to every row.
        qputenv("LC_ALL", all);
        qputenv("LC_TIME", time);
        qputenv("LANG", lang);
        // The template has no heading, so "# Vote" and an empty line are put in front of it, and
        // the date line ends up at index 2.
        const QString text = buildStoryText("**Date:**", "Vote", Status::inProgress, {}, moment);
        QCOMPARE(text.split('\n').at(2), "**Date:** " + expected);
    }

    // Summer time of a POSIX rule: the last Sunday of March moves the clock on.
    void posixRuleSummerTime() {
        useLocaleAndZone("en_GB", "CET-1CEST,M3.5.0,M10.5.0/3");
        // In July the rule gives two hours ahead of UTC, so 14:07 becomes 16:07; an offset fixed
        // at the winter value would give 3:07 pm.
        const QDateTime july(QDate(2024, 7, 5), QTime(14, 7, 30), QTimeZone::utc());
        const QString text = buildStoryText("**Date:**", "Vote", Status::inProgress, {}, july);
        QCOMPARE(text.split('\n').at(2), "**Date:** 5 Jul 2024 at 4:07 pm");
    }
    // Qt Test pairs this with dateLine_data by name. The "old" after the label must vanish, as the
    // line is rebuilt and not appended to.
    void dateLine() {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, zone);
        QFETCH(QString, expected);
        useLocaleAndZone(locale.constData(), zone.constData());
        const QString text =
            buildStoryText("**Date:** old", "Vote", Status::inProgress, {}, moment);
        QCOMPARE(text.split('\n').at(2), expected);
    }

    void builtInTemplateFilled() {
        const QString text =
            buildStoryText(builtInTemplate, "Budget vote", Status::inProgress, {}, moment);
        QVERIFY(!text.endsWith('\n'));
        // Starting from the template itself proves that no line changes but those set here. With
        // no beat given, the bare #beats/ stays for the user to complete.
        QStringList expected = builtInTemplate.split('\n');
        expected[0] = "# Budget vote";
        expected[2] = "**Date:** 5 Mar 2024 at 2:07 PM";
        expected[3] = "**Status:** #stories/in-progress";
        expected[4] = "**Beat:** #beats/";
        QCOMPARE(text.split('\n'), expected);
    }

    void fill_data() {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("slug");
        QTest::addColumn<Status>("status");
        QTest::addColumn<OptText>("beat");
        QTest::addColumn<QString>("expected");
        // Valid for the locale and zone of init, which fill leaves alone.
        const QString date = "5 Mar 2024 at 2:07 PM";
        // Only the template's first five lines are used. Trimming covers tabs, newlines and the
        // line separator U+2028, not just spaces.
        QTest::newRow("slug trimmed, beat and status written")
            << builtInTemplate.section('\n', 0, 4) << QStringLiteral(" \t Budget vote \u2028\n")
            << Status::notStarted << OptText("uk-politics")
            << "# Budget vote\n\n**Date:** " + date +
                   "\n**Status:** #stories/not-started\n**Beat:** #beats/uk-politics";
        QTest::newRow("empty slug") << "# Story Slug"
                                    << "" << Status::inProgress << OptText() << "# Story Slug";
        // The template's heading is "X", so the result shows that the fallback title is fixed and
        // not taken from the template.
        QTest::newRow("blank slug") << "# X"
                                    << " \n\t" << Status::inProgress << OptText() << "# Story Slug";
        QTest::newRow("heading marks kept")
            << "### Story Slug\nBody"
            << "Budget vote" << Status::inProgress << OptText() << "### Budget vote\nBody";
        // A line starting with a status tag is passed over when the heading is looked for, and
        // only the first heading is replaced. Without a status label the tag line keeps
        // in-progress although the status is completed.
        QTest::newRow("status tag line is not the heading")
            << "#stories/in-progress\n# Story Slug\n#beats/x\n# Second"
            << "Budget vote" << Status::completed << OptText()
            << "#stories/in-progress\n# Budget vote\n#beats/x\n# Second";
        // A # needs no space after it to count as a heading, so this tag line is overwritten.
        QTest::newRow("any other tag is the heading")
            << "#followup\ntext"
            << "Budget vote" << Status::inProgress << OptText() << "# Budget vote\ntext";
        QTest::newRow("no heading line")
            << "Notes"
            << "Budget vote" << Status::inProgress << OptText() << "# Budget vote\n\nNotes";
        // The rule for a template without a heading holds here too: heading, empty line, then the
        // template's text, which is nothing.
        QTest::newRow("empty template")
            << ""
            << "Budget vote" << Status::inProgress << OptText() << "# Budget vote\n\n";
        // The whole line is replaced, so its indent and the extra #urgent tag are lost.
        QTest::newRow("label line rebuilt") << "# T\n  **Status:** #stories/completed #urgent"
                                            << "Budget vote" << Status::notStarted << OptText()
                                            << "# Budget vote\n**Status:** #stories/not-started";
        QTest::newRow("two date lines") << "# T\n**Date:** a\n\t**Date:**"
                                        << "Vote" << Status::inProgress << OptText()
                                        << "# Vote\n**Date:** " + date + "\n**Date:** " + date;
        // Unlike the slug, the beat is not trimmed: its spaces go into the tag as given.
        QTest::newRow("beat name unchanged") << "# T\n**Beat:** #beats/old more"
                                             << "Vote" << Status::inProgress << OptText(" Arts ")
                                             << "# Vote\n**Beat:** #beats/ Arts ";
        // A label is recognised by the start of the line even when text follows it directly, as
        // the x does here.
        QTest::newRow("other lines untouched, spaces kept")
            << "# T\n  indented  \n\n**Status:**x"
            << "Vote" << Status::completed << OptText()
            << "# Vote\n  indented  \n\n**Status:** #stories/completed";
        QTest::newRow("heading with leading spaces")
            << "   ## Title  "
            << "Vote" << Status::inProgress << OptText() << "## Vote";
        QTest::newRow("non-ASCII slug")
            << "# T" << QStringLiteral("Caf\u00e9 \U0001F4F0") << Status::inProgress << OptText()
            << QStringLiteral("# Caf\u00e9 \U0001F4F0");
        // A carriage return without a newline after it is part of the line and goes when the line
        // is rebuilt, whereas the CR LF after the heading is a line ending and stays.
        QTest::newRow("line endings kept, a final carriage return dropped with its line")
            << "# T\r\n**Date:**\r"
            << "Vote" << Status::inProgress << OptText() << "# Vote\r\n**Date:** " + date;
        QString crLfTemplate = builtInTemplate;
        crLfTemplate.replace("\n", "\r\n");
        // The expected tail is cut from the template starting at the beat line's own ending, so
        // everything after the filled lines must match it exactly.
        QTest::newRow("CR LF template keeps CR LF")
            << crLfTemplate << "Budget vote" << Status::notStarted << OptText("uk-politics")
            << "# Budget vote\r\n\r\n**Date:** " + date +
                   "\r\n**Status:** #stories/not-started\r\n**Beat:** #beats/uk-politics" +
                   crLfTemplate.sliced(crLfTemplate.indexOf("\r\n\r\n## Story Idea"));
        // The heading and empty line that are put in front take the template's CR LF, not a bare
        // newline.
        QTest::newRow("CR LF template without a heading")
            << "Notes\r\n**Status:** x\r\n"
            << "Vote" << Status::completed << OptText()
            << "# Vote\r\n\r\nNotes\r\n**Status:** #stories/completed\r\n";
        // Endings are not unified: the rebuilt status line keeps its LF between lines that end in
        // CR LF.
        QTest::newRow("each line keeps its own ending")
            << "# T\r\n**Status:**\nBody\r\n\r\n**Beat:** old\n"
            << "Vote" << Status::inProgress << OptText("arts")
            << "# Vote\r\n**Status:** #stories/in-progress\nBody\r\n\r\n**Beat:** #beats/arts\n";
    }
    void fill() {
        QFETCH(QString, templateText);
        QFETCH(QString, slug);
        QFETCH(Status, status);
        QFETCH(OptText, beat);
        QFETCH(QString, expected);
        QCOMPARE(buildStoryText(templateText, slug, status, beat, moment), expected);
    }
};

// No application object is created, so buildStoryText has to work without one.
QTEST_APPLESS_MAIN(TestStoryTemplate)
#include "tst_storytemplate.moc"
