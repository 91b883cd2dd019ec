// Values of the command line that would change what the new note says: a beat with white space
// or "#", a slug with a line break. Both are usage errors (exit 2) and nothing is sent.

#include "CliRun.h"

#include "cli/CliInputRules.h"

#include <QTest>

// Checks text rules twice: first by calling the two problem functions, then by running whole
// command lines through runCli. Both functions return an optional that is empty when the value is
// fine, so the tests negate has_value() to compare it with the accepted column. The command line
// rows then show that the same rules are applied to real arguments and turn into an exit code.
// Each test slot reads its rows from the slot of the same name ending in _data.
class TestCliInputRules : public QObject {
    Q_OBJECT

private slots:
    void beatName_data() {
        QTest::addColumn<QString>("beat");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << u"uk-politics"_qs << true;
        QTest::newRow("letter case and accents kept") << u"Caf\u00e9-Z\u00fcrich"_qs << true;
        QTest::newRow("slash and dots") << u"uk/us.2024"_qs << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("line feed and a status line")
            << u"x\n**Status:** #stories/completed"_qs << false;
        // This value holds no white space, so "#" alone has to get it refused; the row above mixes
        // a line feed, a space and a hash.
        QTest::newRow("hash") << u"europe#stories/completed"_qs << false;
        QTest::newRow("lone hash") << u"#"_qs << false;
        QTest::newRow("space") << u"uk politics"_qs << false;
        QTest::newRow("tab") << u"uk\tpolitics"_qs << false;
        QTest::newRow("carriage return") << u"uk\rpolitics"_qs << false;
        // White space here means more than ASCII: U+00A0, U+2028 and U+0085 have to be caught as
        // well.
        QTest::newRow("no-break space") << u"uk\u00a0politics"_qs << false;
        QTest::newRow("line separator") << u"uk\u2028politics"_qs << false;
        QTest::newRow("next line") << u"uk\u0085politics"_qs << false;
        QTest::newRow("trailing space") << u"europe "_qs << false;
    }
    void beatName() {
        QFETCH(QString, beat);
        QFETCH(bool, accepted);
        QCOMPARE(!cli::beatNameProblem(beat).has_value(), accepted);
    }

    void slug_data() {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << u"Budget vote"_qs << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("hash and spaces") << u"  #1 story & more  "_qs << true;
        // A slug is only held to one line, so a tab passes here although it is refused in a beat.
        QTest::newRow("tab") << u"Budget\tvote"_qs << true;
        QTest::newRow("line feed and a status line")
            << u"Vote\n**Status:** #stories/completed"_qs << false;
        // The break is the last character, so a check that looks only for text after a break would
        // miss it.
        QTest::newRow("carriage return") << u"Vote\r"_qs << false;
        QTest::newRow("vertical tab") << u"Vote\vx"_qs << false;
        QTest::newRow("form feed") << u"Vote\fx"_qs << false;
        QTest::newRow("next line") << u"Vote\u0085x"_qs << false;
        QTest::newRow("line separator") << u"Vote\u2028x"_qs << false;
        QTest::newRow("paragraph separator") << u"Vote\u2029x"_qs << false;
    }
    void slug() {
        QFETCH(QString, slug);
        QFETCH(bool, accepted);
        QCOMPARE(!cli::slugProblem(slug).has_value(), accepted);
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::newRow("new with a beat holding a status line")
            << QStringList{u"new"_qs, u"Vote"_qs, u"--beat"_qs,
                           u"x\n**Status:** #stories/completed"_qs, u"--print-url"_qs}
            << 2;
        QTest::newRow("new with a beat holding a hash")
            << QStringList{u"new"_qs, u"--beat=europe#stories/completed"_qs, u"--print-url"_qs}
            << 2;
        QTest::newRow("new with a slug on two lines")
            << QStringList{u"new"_qs, u"Vote\n**Status:** #stories/completed"_qs, u"--print-url"_qs}
            << 2;
        // The beat rule also covers list, where the beat is not written into a note.
        QTest::newRow("list with a beat holding a space")
            << QStringList{u"list"_qs, u"--beat"_qs, u"uk politics"_qs} << 2;
        QTest::newRow("new with a plain slug and beat")
            << QStringList{u"new"_qs, u"Budget vote"_qs, u"--beat"_qs, u"uk-politics"_qs,
                           u"--print-url"_qs}
            << 0;
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        const CliRun run = runCli(arguments);
        QCOMPARE(run.code, code);
        if (code == 2) {
            QVERIFY(run.out.isEmpty());
            QVERIFY2(run.err.startsWith("ledeboard: "), run.err.constData());
        } else {
            // Decoded, the URL's text starts with "# Budget vote" and a line feed, and further on
            // holds "**Beat:** #beats/uk-politics" and a line feed. These values belong to the
            // single accepted row, so another row with code 0 needs its own expectations.
            QVERIFY2(run.out.startsWith("bear://x-callback-url/create?text=%23%20Budget%20vote%0A"),
                     run.out.constData());
            QVERIFY(run.out.contains("%2A%2ABeat%3A%2A%2A%20%23beats%2Fuk-politics%0A"));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliInputRules)
#include "tst_cli_input_rules.moc"
