/*
 * Checks the conversion between a list of arguments and the text of a desktop entry's Exec value,
 * in both directions. One table pairs argument lists with their exact text, and each row is run
 * through execValue and then back through execArguments. The other table is only read, as it holds
 * forms that execValue need not produce, and some of its rows expect no list at all. The rows
 * share no state.
 */
#include "platform/desktop/DesktopEntryExec.h"

#include <QTest>

using platform::execArguments;
using platform::execValue;

class TestDesktopEntryExec : public QObject {
    Q_OBJECT

private slots:
    // The written form, byte for byte, and that reading it gives the arguments back.
    void quotesAndReadsBack_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain path")
            << QStringList{u"/usr/bin/ledeboard"_qs} << u"/usr/bin/ledeboard"_qs;
        QTest::newRow("space") << QStringList{u"/opt/My Apps/ledeboard"_qs}
                               << u"\"/opt/My Apps/ledeboard\""_qs;
        // The text has two backslashes before the quote: the quoting adds one, and the string
        // level doubles it.
        QTest::newRow("double quote")
            << QStringList{u"/opt/a\"b/ledeboard"_qs} << u"\"/opt/a\\\\\"b/ledeboard\""_qs;
        // A backslash is escaped for the quoting, then both backslashes for the string.
        QTest::newRow("backslash") << QStringList{u"/opt/a\\b"_qs} << u"\"/opt/a\\\\\\\\b\""_qs;
        // There is no blank here: these characters alone call for the quotes, and each gets two
        // backslashes.
        QTest::newRow("dollar and backtick")
            << QStringList{u"/opt/$HOME/`id`"_qs} << u"\"/opt/\\\\$HOME/\\\\`id\\\\`\""_qs;
        // Calls for the quotes but is not escaped itself.
        QTest::newRow("single quote") << QStringList{u"/opt/it's"_qs} << u"\"/opt/it's\""_qs;
        // A percent sign is doubled but does not call for quotes.
        QTest::newRow("percent") << QStringList{u"/opt/100%/x"_qs} << u"/opt/100%%/x"_qs;
        QTest::newRow("percent in quotes")
            << QStringList{u"/opt/100 %U"_qs} << u"\"/opt/100 %%U\""_qs;
        // Tab and newline are escaped at the string level only, so each has a single backslash.
        QTest::newRow("tab and newline")
            << QStringList{u"/opt/a\tb\nc"_qs} << u"\"/opt/a\\tb\\nc\""_qs;
        QTest::newRow("non-ASCII")
            << QStringList{u"/opt/Ünï/ledeboard"_qs} << u"/opt/Ünï/ledeboard"_qs;
        // The empty argument is written as a pair of quotes; otherwise it would vanish between the
        // blanks.
        QTest::newRow("several arguments")
            << QStringList{u"/usr/bin/ledeboard"_qs, u"--flag"_qs, u""_qs, u"a b"_qs}
            << u"/usr/bin/ledeboard --flag \"\" \"a b\""_qs;
        // Six backslashes follow $bin in the text: four for the backslash itself and two for the
        // backtick after it.
        QTest::newRow("everything at once")
            << QStringList{u"/home/x/My \"Apps\"/$bin\\`q`/it's 50%/ledeboard"_qs}
            << u"\"/home/x/My \\\\\"Apps\\\\\"/\\\\$bin\\\\\\\\\\\\`q\\\\`/it's 50%%/ledeboard\""_qs;
    }
    void quotesAndReadsBack() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, written);
        QCOMPARE(execValue(arguments), written);
        QCOMPARE(execArguments(written), std::optional<QStringList>(arguments));
    }

    // Forms other programs write: single-level escapes, extra blanks, field codes.
    void readsOtherWriters_data() {
        QTest::addColumn<QString>("value");
        // An absent list means the value is refused, which differs from an empty list.
        QTest::addColumn<std::optional<QStringList>>("arguments");
        QTest::newRow("single-level escape inside quotes")
            << u"\"/opt/a\\\"b\" -x"_qs
            << std::optional<QStringList>(QStringList{u"/opt/a\"b"_qs, u"-x"_qs});
        QTest::newRow("extra blanks")
            << u"  /usr/bin/a   b  "_qs
            << std::optional<QStringList>(QStringList{u"/usr/bin/a"_qs, u"b"_qs});
        // The escape becomes a blank before the arguments are split, so it is dropped like other
        // leading blanks.
        QTest::newRow("leading space escape")
            << u"\\s/usr/bin/a"_qs << std::optional<QStringList>(QStringList{u"/usr/bin/a"_qs});
        QTest::newRow("field code") << u"/usr/bin/a %U"_qs << std::optional<QStringList>();
        QTest::newRow("trailing percent") << u"/usr/bin/a%"_qs << std::optional<QStringList>();
        QTest::newRow("unclosed quote") << u"\"/usr/bin/a"_qs << std::optional<QStringList>();
        // The string level leaves \q, which the quoting does not know, so the whole value is
        // refused.
        QTest::newRow("unknown escape in quotes")
            << u"\"/usr/\\\\qbin\""_qs << std::optional<QStringList>();
        // No text is a valid value with no arguments, not a refusal.
        QTest::newRow("empty") << QString() << std::optional<QStringList>(QStringList());
    }
    void readsOtherWriters() {
        QFETCH(QString, value);
        QFETCH(std::optional<QStringList>, arguments);
        QCOMPARE(execArguments(value), arguments);
    }
};

QTEST_GUILESS_MAIN(TestDesktopEntryExec)
#include "tst_desktop_entry_exec.moc"
