/*
 * Compares two ways of searching text without regard to case: one works on the text as it stands,
 * the other on a lower-cased, composed copy. The first may answer with a position, with -1, or
 * with nothing where it leaves the decision to the copy. Fixed rows pin the exact answer,
 * including where it must stay open. Two sweeps then put marks, capitals and single code units
 * around a match, and there a decided answer must equal the copy's.
 */
#include "data/UnicodeText.h"

#include <QTest>

#include <optional>

using namespace unicodetext;
using OptPosition = std::optional<qsizetype>;

namespace {

// What a search of the lower-cased, composed copy finds.
qsizetype reference(const QString &text, const QString &needle, qsizetype from = 0) {
    // The needle is used as given, so callers pass one that is already lower-cased and composed.
    // The result counts code units of the copy, not of `text`.
    return indexOf(normalized(toLower(text)), needle, from);
}

// Fails the test when the search without a copy decided differently from the copy.
bool agrees(const QString &text, const QString &needle, qsizetype from = 0) {
    // An absent answer counts as agreement. Tests that must have a decision compare with an
    // expected value as well.
    const OptPosition found = indexInLowerCase(text, needle, from);
    if (!found || *found == reference(text, needle, from))
        return true;
    // Percent-encoding makes combining marks and control characters readable in the log; only the
    // space is exempt.
    qWarning("text %s, needle %s, from %lld: found %lld, the copy gives %lld",
             qPrintable(QString::fromLatin1(text.toUtf8().toPercentEncoding(" "))),
             qPrintable(QString::fromLatin1(needle.toUtf8().toPercentEncoding(" "))),
             static_cast<long long>(from), static_cast<long long>(*found),
             static_cast<long long>(reference(text, needle, from)));
    return false;
}

} // namespace

class TestUnicodeText : public QObject {
    Q_OBJECT

private slots:
    // `expected` is the position, -1 for none, or absent where the text's other code points
    // leave the answer to the lower-cased, composed copy.
    void indexInLowerCase_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<OptPosition>("expected");
        const auto row = [](const char *name, const QString &text, const QString &needle,
                            qsizetype from, OptPosition expected) {
            QTest::newRow(name) << text << needle << from << expected;
        };
        row("ASCII capitals", "The BUDGET vote", "budget", 0, 4);
        row("no match in ASCII", "The budget vote", "budgets", 0, -1);
        row("Latin-1 capitals", QStringLiteral("Z\u00dcRICH \u00c0 \u00de"),
            QStringLiteral("z\u00fcrich \u00e0 \u00fe"), 0, 0);
        // "SS" does not match the sharp s, so the first word is passed over and the match starts
        // at 8, after seven letters and a space.
        row("sharp s has no Latin-1 capital", QStringLiteral("STRASSE Stra\u00dfe"),
            QStringLiteral("stra\u00dfe"), 0, 8);
        // U+00D7 and U+00F7 are 0x20 apart, just like the pairs of Latin-1 letters, but they are
        // no case pair. Lowering the whole range by adding 0x20 would wrongly find a match at 0.
        row("multiplication and division signs differ", QStringLiteral("\u00d7"),
            QStringLiteral("\u00f7"), 0, -1);
        row("micro sign is its own lower case", QStringLiteral("5 \u00b5m"),
            QStringLiteral("\u00b5m"), 0, 2);
        row("curly quotes and dashes are plain", QStringLiteral("\u201cBudget\u201d \u2014 vote"),
            QStringLiteral("budget\u201d \u2014"), 0, 1);
        // Nothing in a plain ASCII text lower-cases to U+0151, so -1 is certain without the copy.
        row("needle with another code point cannot occur", "budget vote",
            QStringLiteral("vot\u0151"), 0, -1);
        row("from skips an earlier occurrence", "Budget, budget", "budget", 1, 8);
        row("from at the end", "budget", "budget", 6, -1);
        row("from past the end", "budget", "b", 7, -1);
        row("empty needle", "budget", "", 3, 3);
        row("CR LF is one character: no match of its LF", "a\r\nb", "\nb", 0, -1);
        row("CR LF is one character: no match of its CR", "a\r\nb", "a\r", 0, -1);
        row("CR LF at the start", "\r\nb", "\nb", 0, -1);
        // The LF at 3 belongs to the CR at 2. The one at 5 follows a letter and stands alone, so
        // it is the first that counts.
        row("a lone LF matches", "a\r\r\nb\nb", "\nb", 0, 5);
        // Composing joins the mark to the e before it, so the copy holds no "cafe" here. What
        // follows a candidate match therefore matters as much as the match.
        row("combining mark after the match", QStringLiteral("Cafe\u0301"), "cafe", 0,
            std::nullopt);
        row("combining mark before any match", QStringLiteral("e\u0301 cafe"), "cafe", 0,
            std::nullopt);
        row("match before a later combining mark", QStringLiteral("cafe and cafe\u0301"), "cafe", 0,
            0);
        // The capital lower-cases to two code points, i and U+0307, which also moves everything
        // behind it in the copy.
        row("dotted capital I", QStringLiteral("\u0130STANBUL"), QStringLiteral("i\u0307stanbul"),
            0, std::nullopt);
        // A code point far outside Latin-1 can still become an ASCII letter, so answering -1 for
        // an ASCII needle would be wrong.
        row("Kelvin sign lower-cases to k", QStringLiteral("5 \u212a"), "k", 0, std::nullopt);
        row("capital Y with diaeresis is outside Latin-1", QStringLiteral("\u0178"),
            QStringLiteral("\u00ff"), 0, std::nullopt);
        // The lower case of a capital sigma depends on its place in the word, so the code unit
        // alone does not settle it.
        row("final sigma", QStringLiteral("\u039f\u0394\u039f\u03a3"), QStringLiteral("\u03c2"), 0,
            std::nullopt);
        row("emoji punctuation joins emoji sequences", QStringLiteral("no \u203c"),
            QStringLiteral("\u203c"), 0, std::nullopt);
        row("zero width joiner", QStringLiteral("a\u200db"), "b", 0, std::nullopt);
        // Added as a QChar because a string literal cannot name an unpaired surrogate.
        row("lone surrogate", QStringLiteral("x") + QChar(0xd800) + QStringLiteral("y"), "y", 0,
            std::nullopt);
        // The match starts at 70, behind the a's, and ends at 80. The combining mark at 121 is too
        // far behind to change it, but it keeps the searches that find nothing open.
        const QString longText = QString(70, u'a') + QStringLiteral("\u00c9T\u00c9 Budget") +
                                 QString(40, u'z') + QStringLiteral("e\u0301");
        row("long text, match in a block", longText, QStringLiteral("\u00e9t\u00e9 budget"), 0, 70);
        row("long text, no match before a combining mark", longText, "zzzze", 0, std::nullopt);
        row("long text, a needle longer than the text", longText, QString(200, u'a'), 0,
            std::nullopt);
        row("long plain text, a needle longer than the text", QString(100, u'a'),
            QString(101, u'a'), 0, -1);
    }
    void indexInLowerCase() {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(qsizetype, from);
        QFETCH(OptPosition, expected);
        // The namespace is spelled out because inside the class the plain name means this test
        // method.
        QCOMPARE(unicodetext::indexInLowerCase(text, needle, from), expected);
        QVERIFY(agrees(text, needle, from));
        // Checks the table itself: a row with a wrong position fails here even if the search makes
        // the same mistake.
        if (expected)
            QCOMPARE(*expected, reference(text, needle, from));
    }

    // Every needle position and every other code point position around the blocks that are
    // searched together, on both sides of a match.
    void agreesAtEveryPlace() {
        const QList<QString> others{QStringLiteral("\u0301"), QStringLiteral("\u0130"),
                                    QStringLiteral("\u2019"), QStringLiteral("\r"),
                                    QStringLiteral("\u00c9")};
        for (const QString &needle :
             {QStringLiteral("b"), QStringLiteral("bu"), QStringLiteral("budget v")}) {
            for (qsizetype length = 0; length <= 80; ++length) {
                // Steps of 3 and 5 keep the run short, and as they share no divisor the distance
                // between `at` and `place` still takes all small values: 3 and 5 give 2, 6 and 5
                // give -1.
                for (qsizetype at = 0; at + needle.size() <= length; at += 3) {
                    // No needle contains an x, so the only match is the one put at `at`, and the
                    // plain text must be decided, not left open.
                    QString text(length, u'x');
                    text.replace(at, needle.size(), needle.toUpper());
                    QVERIFY(agrees(text, needle));
                    QCOMPARE(unicodetext::indexInLowerCase(text, needle), OptPosition(at));
                    for (const QString &other : others) {
                        for (qsizetype place = 0; place < length; place += 5) {
                            QString mixed = text;
                            // Each replacement is one code unit, so the length stays the same. It
                            // may overwrite part of the needle, which is why only agreement is
                            // asked here and not the position `at`.
                            mixed.replace(place, 1, other);
                            QVERIFY(agrees(mixed, needle));
                        }
                    }
                }
            }
        }
    }

    // Beside each code unit of the Basic Multilingual Plane: whatever is decided without the
    // copy is what the copy gives.
    void agreesBesideEveryCodeUnit() {
        // The counter is wider than a code unit: a char16_t would wrap from 0xffff to 0 and the
        // loop would not end. Unpaired surrogates are part of the range.
        for (char32_t unit = 0; unit <= 0xffff; ++unit) {
            const QString c{QChar(char16_t(unit))};
            const QString lowered = normalized(toLower(c));
            // Joined needles are composed again because the neighbour can merge with the unit: for
            // U+0301 the "a" needle becomes the single U+00E1.
            const QList<QString> needles{QStringLiteral("a"), QStringLiteral("b"),
                                         normalized(QStringLiteral("a") + lowered),
                                         normalized(lowered + QStringLiteral("b")), lowered};
            for (const QString &text : {QStringLiteral("xA") + c + QStringLiteral("By"),
                                        c + QStringLiteral("B"), QStringLiteral("A") + c}) {
                // Made once per text and shared by all its needles, where agrees() would build it
                // for each of them.
                const QString copy = normalized(toLower(text));
                for (const QString &needle : needles) {
                    const OptPosition found = unicodetext::indexInLowerCase(text, needle);
                    if (found && *found != indexOf(copy, needle))
                        QFAIL(qPrintable(QStringLiteral("beside U+%1: found %2 of %3 in %4")
                                             .arg(unit, 4, 16, QChar(u'0'))
                                             .arg(*found)
                                             .arg(needle, text)));
                }
            }
        }
    }
};

QTEST_MAIN(TestUnicodeText)
#include "tst_unicodetext.moc"
