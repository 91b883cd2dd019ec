// What the command line prints from notes: no control character of a title or a beat reaches
// the terminal as a command, in the text output or in the JSON output.

#include "cli/CliOutput.h"
#include "cli/TerminalText.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

#include <cmath>

#include <nlohmann/json.hpp>

namespace {

const QString placeholder = QString(QChar(cli::controlPlaceholder));

// A title that would clear the screen, write the clipboard (OSC 52), move the cursor with the
// one-character CSI, and hide the rest of the line behind a carriage return.
const QString hostileTitle = QStringLiteral("Vote\x1b[2J\x1b]52;c;cm0gLXJm\x07 \u009b1;1H\r"
                                            "fake\x7f\nnext");
// Mixes the two treatments of C1 controls: U+0085 is a line break and becomes a space in terminal
// text, while U+009D becomes the placeholder, as ESC does.
const QString hostileBeat = QStringLiteral("uk\x1b[31m-\u0085x\u009dy");

// Bytes a terminal acts on: C0 controls but the line feed, DEL, and C1 controls in UTF-8.
QList<qsizetype> controlBytes(const QByteArray &bytes) {
    // Offsets rather than a yes or no, so that a failed comparison with the empty list shows how
    // many controls got through. A C1 control is reported once, at its 0xc2 byte.
    QList<qsizetype> found;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Plain char may be signed; 0xc2 would then be negative and pass for a C0 control in the
        // test below 0x20.
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        // Zero after the last byte keeps the look-ahead inside the array, and a 0xc2 at the very
        // end does not count as a control.
        const auto next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes.at(i + 1)) : 0;
        // Bytes 0x80 to 0x9f count only after 0xc2, because they also occur inside ordinary
        // characters: U+1F4F0 is F0 9F 93 B0 in UTF-8 and must not be reported.
        if ((byte < 0x20 && byte != '\n') || byte == 0x7f ||
            (byte == 0xc2 && next >= 0x80 && next <= 0x9f))
            found.append(i);
    }
    return found;
}

// The first story carries the controls in both title and beat. The second is harmless, with
// letters beyond ASCII and no beat, and shows that cleaning leaves such text alone.
QList<StoryNote> hostileStories() {
    return {{QStringLiteral("A-1"), hostileTitle, QString(), 700000000.0, Status::inProgress,
             hostileBeat},
            {QStringLiteral("B-2"), QStringLiteral("Caf\u00e9 \U0001F4F0"), QString(), 699999999.0,
             Status::completed, std::nullopt}};
}

// The stories as a JSON writer writes them, indented by two, then with DEL and the C1 controls
// escaped.
QByteArray writtenByJsonWriter(const QList<StoryNote> &stories) {
    // The ordered type keeps the keys as inserted. The default json type sorts them by name, and
    // the byte for byte comparison would then fail.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const StoryNote &story : stories) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        object["id"] = story.id.toStdString();
        object["title"] = story.title.toStdString();
        object["status"] = rawValue(story.status).toStdString();
        // No beat is written as null, while a beat that is present but empty is written as an
        // empty string.
        object["beat"] = story.beat ? nlohmann::ordered_json(story.beat->toStdString())
                                    : nlohmann::ordered_json(nullptr);
        object["modified"] =
            story.modifiedDateTime().isValid()
                ? nlohmann::ordered_json(cli::isoTimestamp(story.modified).toStdString())
                : nlohmann::ordered_json(nullptr);
        array.push_back(std::move(object));
    }
    const std::string text =
        array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
    // With ASCII-only output off, the library escapes the C0 controls but passes DEL and C1
    // through, hence this second pass.
    return cli::withControlsEscaped(QByteArray::fromStdString(text));
}

// The id holds a quote and a backslash, so each story built here also tests the escaping of ids.
// The default date ends in half a second and so needs a decimal.
StoryNote titled(const QString &title, std::optional<QString> beat = std::nullopt,
                 double modified = 700000000.5) {
    return {QStringLiteral("ID-\"1\\"), title,          QString(), modified,
            Status::notStarted,         std::move(beat)};
}

} // namespace

class TestTerminalText : public QObject {
    Q_OBJECT

private slots:
    void terminalSafe_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Only the control itself is replaced. The rest of the sequence, here "[2J", stays as
        // visible text, which means nothing to a terminal without its ESC.
        QTest::newRow("clear screen") << QStringLiteral("a\x1b[2Jb") << "a" + placeholder + "[2Jb";
        QTest::newRow("OSC 52 clipboard write")
            << QStringLiteral("\x1b]52;c;aGk=\x07") << placeholder + "]52;c;aGk=" + placeholder;
        QTest::newRow("C1 CSI") << QStringLiteral("a\u009b2Jb") << "a" + placeholder + "2Jb";
        QTest::newRow("C1 string terminator and OSC")
            << QStringLiteral("\u009d0;t\u009c") << placeholder + "0;t" + placeholder;
        QTest::newRow("DEL") << QStringLiteral("ab\x7f") << "ab" + placeholder;
        // The explicit length of 3 keeps the NUL and the b; a length found by looking for the
        // terminator would stop after the a.
        QTest::newRow("NUL") << QString(QStringLiteral("a\0b").data(), 3)
                             << "a" + placeholder + "b";
        QTest::newRow("backspace and bell")
            << QStringLiteral("a\bb\a") << "a" + placeholder + "b" + placeholder;
        QTest::newRow("carriage return") << QStringLiteral("real\rfake") << "real fake";
        QTest::newRow("line feed") << QStringLiteral("one\ntwo") << "one two";
        // Replacement goes character by character, so a CR LF pair is not merged into one space.
        QTest::newRow("CR LF, two spaces") << QStringLiteral("one\r\ntwo") << "one  two";
        QTest::newRow("tab, vertical tab, form feed") << QStringLiteral("a\tb\vc\fd") << "a b c d";
        QTest::newRow("next line, line and paragraph separators")
            << QStringLiteral("a\u0085b\u2028c\u2029d") << "a b c d";
        // Holds the neighbours of the replaced ranges: ~ is 0x7e, just before DEL, and U+00A0
        // comes right after the last C1 control, U+009F.
        QTest::newRow("printable text unchanged")
            << QStringLiteral("Caf\u00e9 \u00a0Z\u00fcrich \U0001F4F0 \u00a1\u00ff ~")
            << QStringLiteral("Caf\u00e9 \u00a0Z\u00fcrich \U0001F4F0 \u00a1\u00ff ~");
        QTest::newRow("empty") << QString() << QString();
    }

    void terminalSafe() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(cli::terminalSafe(text), expected);
    }

    void storiesAsTextHasOneLinePerStoryAndNoControls() {
        const QByteArray text = cli::storiesAsText(hostileStories());
        // Tabs only separate the columns: every line keeps its five.
        QCOMPARE(controlBytes(QByteArray(text).replace('\t', ' ')), QList<qsizetype>());
        const QList<QByteArray> lines = text.split('\n');
        // Two stories and the empty piece after the last line feed. The line feed inside the first
        // title would make a fourth piece if it were not replaced.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(2).isEmpty());
        QCOMPARE(lines.at(0).count('\t'), 4);
        QCOMPARE(lines.at(1).count('\t'), 4);
        const QString first = QString::fromUtf8(lines.at(0));
        // The title is the last column, so the end of the line must be the whole cleaned title,
        // with nothing cut off.
        QVERIFY2(first.endsWith(cli::terminalSafe(hostileTitle)), qPrintable(first));
        QVERIFY2(first.contains(QStringLiteral("uk") + placeholder + "[31m-"), qPrintable(first));
        QVERIFY(QString::fromUtf8(lines.at(1)).endsWith(QStringLiteral("Caf\u00e9 \U0001F4F0")));
    }

    // Terminal cells, as a terminal lays the characters out.
    void displayWidth_data() {
        QTest::addColumn<QString>("text");
        // The rows spell out qsizetype because Qt Test requires the type of each value to match
        // its column exactly; a plain int would be refused.
        QTest::addColumn<qsizetype>("cells");
        QTest::newRow("empty") << QString() << qsizetype(0);
        QTest::newRow("ASCII") << QStringLiteral("In Progress") << qsizetype(11);
        // Five characters in three cells: each U+0301 is drawn over the e before it and adds
        // nothing.
        QTest::newRow("decomposed accents") << QStringLiteral("e\u0301te\u0301") << qsizetype(3);
        QTest::newRow("Turkish dotted and dotless i")
            << QStringLiteral("\u0130\u0131stanbul") << qsizetype(9);
        // Seven characters, of which three are points that take no cell, leaving the four letters.
        QTest::newRow("pointed Hebrew")
            << QStringLiteral("\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD") << qsizetype(4);
        QTest::newRow("Cyrillic") << QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442")
                                  << qsizetype(6);
        // Two ideographs of two cells each, then "-1" with one cell per character: 4 + 2 = 6.
        QTest::newRow("CJK") << QStringLiteral("\u6771\u4EAC-1") << qsizetype(6);
        QTest::newRow("full-width Latin") << QStringLiteral("\uFF21\uFF22") << qsizetype(4);
        // The joiner makes one picture of the two emoji, two cells wide, and the exclamation mark
        // adds one. Adding up the emoji separately would give five.
        QTest::newRow("emoji ZWJ sequence")
            << QStringLiteral("\U0001F469\u200D\U0001F4BB!") << qsizetype(3);
        // Two regional indicators form one flag, so the pair takes two cells together.
        QTest::newRow("flag") << QStringLiteral("\U0001F1E9\U0001F1EA") << qsizetype(2);
        // U+FE0F asks for the emoji form, which widens the symbol from the one cell of the next
        // row to two.
        QTest::newRow("text symbol shown as emoji")
            << QStringLiteral("\u263A\uFE0F") << qsizetype(2);
        QTest::newRow("text symbol") << QStringLiteral("\u263A") << qsizetype(1);
    }
    void displayWidth() {
        QFETCH(QString, text);
        QFETCH(qsizetype, cells);
        QCOMPARE(cli::displayWidth(text), cells);
    }

    // On a terminal: a header, then each column as wide as its widest entry in cells, wide
    // characters counted twice and combining marks not at all; the title is not padded.
    void storiesAsColumnsAlignInCells() {
        const QList<StoryNote> stories{
            {QStringLiteral("\u6771\u4EAC-1"), QStringLiteral("\u9078\u6319"), QString(),
             700000000.0, Status::completed, QStringLiteral("e\u0301te\u0301")},
            {QStringLiteral("B-22"), QStringLiteral("Caf\u00e9 \U0001F4F0"), QString(), 700000060.0,
             Status::inProgress, std::nullopt}};
        // The columns show local time, so the expected date is worked out in the machine's own
        // zone; a fixed text would fail in other zones.
        const auto date = [](double modified) {
            return QDateTime::fromSecsSinceEpoch(qint64(modified) + bearReferenceDateUnixSeconds)
                .toLocalTime()
                .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        };
        // The first id has 4 characters but 6 cells and sets the column's width, so "B-22" gets 2
        // spaces of padding and 2 of gap. The accented beat has 3 cells under the 4 of "BEAT",
        // hence 1 and 2 spaces after it.
        QCOMPARE(QString::fromUtf8(cli::storiesAsColumns(stories)),
                 QStringLiteral("ID      STATUS       MODIFIED          BEAT  TITLE\n") +
                     QStringLiteral("\u6771\u4EAC-1  Completed    ") + date(700000000.0) +
                     QStringLiteral("  e\u0301te\u0301   \u9078\u6319\n") +
                     QStringLiteral("B-22    In Progress  ") + date(700000060.0) +
                     QStringLiteral("  -     Caf\u00e9 \U0001F4F0\n"));
        // Without stories even the header is left out.
        QCOMPARE(cli::storiesAsColumns({}), QByteArray());
    }

    void beatsAsTextHasOneLinePerBeatAndNoControls() {
        // The third beat contains a line feed, which would make two lines of one beat; it has to
        // come out as "a b".
        const QByteArray text =
            cli::beatsAsText({QStringLiteral("defense"), hostileBeat, QStringLiteral("a\nb")});
        QCOMPARE(controlBytes(text), QList<qsizetype>());
        QCOMPARE(text, "defense\n" + cli::terminalSafe(hostileBeat).toUtf8() + "\na b\n");
    }

    // JSON keeps every value exactly, with its controls escaped: the C0 ones by the writer, DEL
    // and C1 ones too, so that no raw control byte reaches the terminal.
    void jsonEscapesControls() {
        const QByteArray json = cli::storiesAsJson(hostileStories());
        QCOMPARE(controlBytes(json), QList<qsizetype>());
        // Finding the escapes shows that the controls were kept in escaped form and not dropped.
        // Carriage return and line feed have the short forms.
        for (const char *escape : {"\\u001b", "\\u0007", "\\u009b", "\\u007f", "\\r", "\\n"})
            QVERIFY2(json.contains(escape), escape);
        // Parsing must give back the original strings, controls included: unlike the text output,
        // JSON loses nothing.
        const auto parsed = nlohmann::json::parse(json.toStdString());
        QCOMPARE(QString::fromStdString(parsed.at(0).at("title").get<std::string>()), hostileTitle);
        QCOMPARE(QString::fromStdString(parsed.at(0).at("beat").get<std::string>()), hostileBeat);
        QCOMPARE(QString::fromStdString(parsed.at(1).at("title").get<std::string>()),
                 QStringLiteral("Caf\u00e9 \U0001F4F0"));

        const QByteArray beats = cli::beatsAsJson({hostileBeat});
        QCOMPARE(controlBytes(beats), QList<qsizetype>());
        QCOMPARE(QString::fromStdString(
                     nlohmann::json::parse(beats.toStdString()).at(0).get<std::string>()),
                 hostileBeat);
    }

    // The stories' JSON is written directly; it is byte for byte what the JSON writer writes.
    void storiesAsJsonAsTheWriterWritesThem_data() {
        QTest::addColumn<QList<StoryNote>>("stories");
        // An empty array is a case of its own: the writer puts both brackets on one line, without
        // a break or indent between them.
        QTest::newRow("none") << QList<StoryNote>();
        QTest::newRow("hostile title and beat") << hostileStories();
        QTest::newRow("quotes and backslashes") << QList<StoryNote>{
            titled(QStringLiteral("\"quoted\" \\ back\\slash\\"), QStringLiteral("a\"b"))};
        // The loop starts at U+0000, so the title also has a NUL inside it. U+00A0 at the end lies
        // just past the C1 range and must stay unescaped.
        QTest::newRow("every C0 control, DEL and C1 control") << [] {
            QString title;
            for (char16_t c = 0; c < 0x20; ++c)
                title += QChar(c);
            title += QStringLiteral("\x7f\u0080\u0085\u009f\u00a0");
            return QList<StoryNote>{titled(title)};
        }();
        // From one byte for the ASCII letters to four for U+1F4F0, with U+FFFF as the last
        // character that takes three.
        QTest::newRow("letters of every UTF-8 length")
            << QList<StoryNote>{titled(QStringLiteral("Caf\u00e9 \u0100 \u2028 \uffff \U0001F4F0"),
                                       QStringLiteral("z\u00fcrich"))};
        // Half a surrogate pair has no valid UTF-8 form. The high half is followed by an ordinary
        // letter, and the low half ends the text with no high half before it.
        QTest::newRow("lone surrogates")
            << QList<StoryNote>{titled(QString(QChar(0xd800)) + u'x' + QChar(0xdc00))};
        // An infinite value stands for no date, 1.0 needs no decimals, and -0.25 falls in the last
        // second of 2000. The first story's beat is empty but present, so it is not null.
        QTest::newRow("empty texts, no date, whole seconds") << QList<StoryNote>{
            titled(QString(), QString(), qInf()), titled(QStringLiteral("b"), std::nullopt, 1.0),
            titled(QStringLiteral("c"), std::nullopt, -0.25)};
    }

    void storiesAsJsonAsTheWriterWritesThem() {
        QFETCH(QList<StoryNote>, stories);
        QCOMPARE(cli::storiesAsJson(stories), writtenByJsonWriter(stories));
    }

    // The timestamp's date and time are the calendar's, over every year a story can show: a
    // sweep in steps of a prime number of seconds, and the edges of the written years.
    void isoTimestampDateAndTimeAsTheCalendarHasThem_data() {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("step");
        // The mean Gregorian year, in seconds. It is exact over multiples of 400 years, so -2000
        // of them lead from 2001 to the start of year 1.
        constexpr double year = 365.2425 * 86400;
        // The step is 37,296,643 seconds, nearly 432 days, so month, day and time of day all shift
        // from one sample to the next.
        QTest::newRow("10,000 years back and forth") << -10000 * year << 99991.0 * 373;
        QTest::newRow("around Bear's reference date") << -3 * 86400.0 << 3599.0;
        QTest::newRow("around 1970") << -978307200.0 - 86400 * 400 << 86399.0 * 7;
        // Starts 800 days before year 1 and goes on for about 16 years in steps of three days less
        // three seconds, passing through the negative years and year 0.
        QTest::newRow("around year 1") << -2000 * year - 86400 * 800 << 86399.0 * 3;
        // The samples run some 16 years from about the start of year 9999, so they also reach
        // years of five digits.
        QTest::newRow("around year 9999") << 7998 * year << 86399.0 * 3;
    }
    void isoTimestampDateAndTimeAsTheCalendarHasThem() {
        QFETCH(double, first);
        QFETCH(double, step);
        for (int i = 0; i < 2000; ++i) {
            // The half second gives each sample a fraction, so that dates before 2001 show whether
            // the seconds are rounded down or towards zero.
            const double modified = first + i * step + 0.5;
            // floor is needed before the cast, which drops the fraction towards zero: -0.5 would
            // become 0, the first second of 2001, instead of -1, the last of 2000. 978307200 is
            // the Unix time of the start of 2001.
            const QDateTime moment = QDateTime::fromSecsSinceEpoch(
                qint64(std::floor(modified)) + 978307200, QTimeZone::utc());
            // QDate has no year 0: its year -1 is the astronomical year 0, which the timestamp
            // writes.
            const int year =
                moment.date().year() < 0 ? moment.date().year() + 1 : moment.date().year();
            // Up to 9999 the year is put together by hand from sign and four digits, so -5 gives
            // "-0005" and 0 gives "0000" without a sign.
            const QString expected =
                year > 9999 ? moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                            : (year < 0 ? QStringLiteral("-") : QString()) +
                                  QString::number(std::abs(year)).rightJustified(4, u'0') +
                                  moment.toString(QStringLiteral("-MM-ddTHH:mm:ss"));
            // The fraction follows the seconds.
            QCOMPARE(cli::isoTimestamp(modified).section(u'.', 0, 0), expected);
        }
    }

    // The exact instant: the decimals Bear stored, as many for dates before its reference date
    // as after it, and ISO 8601's astronomical years before year 1.
    void isoTimestampExactInstants_data() {
        QTest::addColumn<double>("modified");
        QTest::addColumn<QString>("expected");
        // Turns the plain literal into a QString, the type the column was declared with.
        const auto row = [](const char *name, double modified, const char *expected) {
            QTest::newRow(name) << modified << QString::fromLatin1(expected);
        };
        // The second is rounded down to -1, which is 23:59:59, and the fraction counts up from
        // there: 1 - 0.0001 = 0.9999. Binary rounding noise must not show as further digits.
        row("a tenth of a millisecond before 2001", -0.0001, "2000-12-31T23:59:59.9999Z");
        row("the same after", 0.0001, "2001-01-01T00:00:00.0001Z");
        row("half a millisecond before", -0.0005, "2000-12-31T23:59:59.9995Z");
        row("a quarter of a second before", -0.25, "2000-12-31T23:59:59.75Z");
        row("a quarter of a second after", 0.25, "2001-01-01T00:00:00.25Z");
        // Rounds down to -86401, one second before December 31 begins, and leaves 0.875.
        row("a day and an eighth of a second before", -86400.125, "2000-12-30T23:59:59.875Z");
        // A whole second is written without a decimal point.
        row("a whole minute before", -60.0, "2000-12-31T23:59:00Z");
        row("microseconds before", -1.000001, "2000-12-31T23:59:58.999999Z");
        row("half a second before 1970", -978307200.5, "1969-12-31T23:59:59.5Z");
        // 2000 Gregorian years are 730,485 days, and 730,485 x 86,400 = 63,113,904,000.
        row("the first second of year 1", -63113904000.0, "0001-01-01T00:00:00Z");
        row("the last second of year 0", -63113904001.0, "0000-12-31T23:59:59Z");
        row("half a second before year 1", -63113904000.5, "0000-12-31T23:59:59.5Z");
        // 307 days before year 1. Only with a February 29 does this day exist; without one it
        // would be February 28.
        row("year 0 is a leap year", -63140428800.0, "0000-02-29T00:00:00Z");
        row("the first second of year 0", -63145526400.0, "0000-01-01T00:00:00Z");
        row("the year before year 0", -63145526401.0, "-0001-12-31T23:59:59Z");
        // Year -7999 is no leap year, so March 1 comes 59 days after its start.
        row("8000 years before year 1", -315564422400.0, "-7999-03-01T00:00:00Z");
    }
    void isoTimestampExactInstants() {
        QFETCH(double, modified);
        QFETCH(QString, expected);
        QCOMPARE(cli::isoTimestamp(modified), expected);
        QCOMPARE(cli::storiesAsJson({titled(QStringLiteral("t"), std::nullopt, modified)}),
                 writtenByJsonWriter({titled(QStringLiteral("t"), std::nullopt, modified)}));
        // The comparison above uses isoTimestamp on both sides and would also hold if both wrote
        // null. This shows that the timestamp is really in the output.
        QVERIFY(cli::storiesAsJson({titled(QStringLiteral("t"), std::nullopt, modified)})
                    .contains(expected.toLatin1()));
    }

    void withControlsEscaped_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("DEL") << QByteArray("[\"a\x7f\"]") << QByteArray("[\"a\\u007f\"]");
        // 0xc2 0x80 and 0xc2 0x9f are the two ends of the C1 range; each pair of bytes becomes one
        // escape of six characters.
        QTest::newRow("first and last C1")
            << QByteArray("[\"\xc2\x80\xc2\x9f\"]") << QByteArray("[\"\\u0080\\u009f\"]");
        // Each pair misses the rule by one byte: 0xa0 is past the range although 0xc2 leads it,
        // and 0x80 is in the range but led by 0xc4.
        QTest::newRow("U+00A0 and other two-byte letters kept")
            << QByteArray("[\"\xc2\xa0\xc3\xa9\xc4\x80\"]")
            << QByteArray("[\"\xc2\xa0\xc3\xa9\xc4\x80\"]");
        // These sequences contain 0x80, 0x9c, 0x9f and 0x93, all in the C1 range but none after
        // 0xc2. Escaping them would break the characters apart.
        QTest::newRow("continuation bytes of longer sequences kept")
            << QByteArray("[\"\xe2\x80\x9c\xf0\x9f\x93\xb0\"]")
            << QByteArray("[\"\xe2\x80\x9c\xf0\x9f\x93\xb0\"]");
    }

    void withControlsEscaped() {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, expected);
        const QByteArray escaped = cli::withControlsEscaped(json);
        QCOMPARE(escaped, expected);
        // Only the spelling may change: both texts have to parse to the same value.
        QVERIFY(nlohmann::json::parse(escaped.toStdString()) ==
                nlohmann::json::parse(json.toStdString()));
    }
};

// Makes a QCoreApplication rather than a GUI one, so the tests need no display.
QTEST_GUILESS_MAIN(TestTerminalText)
#include "tst_terminal_text.moc"
