#include "story/SearchFormStretches.h"
#include "story/UnicodeText.h"
#include "story/Utf8Decoding.h"

#include <QTest>

#include <random>

namespace {

// What searching the whole text's search form finds.
bool reference(QByteArrayView utf8, const QString &query) {
    return unicodetext::contains(unicodetext::searchForm(decodeUtf8(utf8)), query);
}

// Pieces of UTF-8 that stretches must not split wrongly: plain text, letters whose lower case or
// composition differs, marks that combine across, emoji sequences, a prepended mark before a
// space, broken sequences and a byte order mark.
const QList<QByteArray> plainPieces{
    "a", "B", "Budget", " ", " ", "\r\n", "\n", "\r", "#", "\xc3\x89t\xc3\xa9", "\xe2\x80\x94"};
const QList<QByteArray> scriptPieces{
    "e\xcc\x81",                                    // decomposed accent
    "\xcc\x81",                                     // a lone combining acute
    "\xc4\xb0",                                     // Turkish capital dotted I
    "\xce\xa3",                                     // capital sigma
    "\xcf\x82",                                     // final sigma
    "\xd7\xa9\xd7\x81\xd6\xb8",                     // pointed shin, points out of order
    "\xd9\x84\xd9\x91\xd9\x8e",                     // Arabic lam, shadda, fatha
    "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9", // man, joiner, woman
    "\xe2\x80\x8d",                                 // zero width joiner
    "\xf0\x9f\x87\xac\xf0\x9f\x87\xa7",             // flag
    "\xf0\x9f\x87\xac",                             // a lone regional indicator
    "\xd8\x80",                                     // Arabic number sign, prepended
    "\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0",             // Cyrillic
    "\xe6\x9d\xb1\xe4\xba\xac",                     // CJK
    "\xe0\xa4\x95\xe0\xa5\x8d",                     // Devanagari ka, virama
    "\xed\xa0\x80",                                 // an encoded surrogate: ill-formed
    "\xe2\x82",                                     // a sequence cut off
    "\xef\xbb\xbf",                                 // byte order mark
};

class Texts {
public:
    Texts(unsigned seed, const QList<QByteArray> &pieces) : m_random(seed), m_pieces(pieces) {}

    QByteArray text() {
        QByteArray text;
        const int count = below(40);
        for (int i = 0; i < count; ++i) {
            const QByteArray piece = m_pieces[below(int(m_pieces.size()))];
            text += below(8) == 0 ? piece.repeated(1 + below(20)) : piece;
        }
        return text;
    }

    // Queries that occur in `form` or nearly: stretches of it, in search form or not, and
    // fixed ones.
    QList<QString> queries(const QString &form) {
        QList<QString> queries{QStringLiteral("a"),
                               QStringLiteral(" b"),
                               QStringLiteral("\u05e9\u05b8\u05c1"),
                               QStringLiteral("i\u0307"),
                               QStringLiteral("\U0001F1EC\U0001F1E7"),
                               QStringLiteral("\u00e9")};
        for (int i = 0; i < 6 && !form.isEmpty(); ++i) {
            const qsizetype from = below(int(form.size()));
            const qsizetype length = 1 + below(int(std::min<qsizetype>(12, form.size() - from)));
            const QString stretch = form.sliced(from, length);
            queries << stretch << unicodetext::searchForm(stretch);
        }
        return queries;
    }

    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }

private:
    std::mt19937 m_random;
    QList<QByteArray> m_pieces;
};

} // namespace

class TestSearchFormStretches : public QObject {
    Q_OBJECT

private slots:
    // Random texts, searched in stretches as short as a byte and as long as the text: found
    // exactly where the whole text's search form holds the query.
    void findsWhatTheWholeFormHolds_data() {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::newRow("plain") << plainPieces;
        QTest::newRow("scripts") << scriptPieces;
        QTest::newRow("both") << plainPieces + scriptPieces;
    }
    void findsWhatTheWholeFormHolds() {
        QFETCH(QList<QByteArray>, pieces);
        Texts texts(20261218, pieces);
        int found = 0;
        for (int round = 0; round < 1500; ++round) {
            const QByteArray text = texts.text();
            for (const QString &query : texts.queries(unicodetext::searchForm(decodeUtf8(text)))) {
                const bool expected = reference(text, query);
                found += expected ? 1 : 0;
                for (const qsizetype stretch : {0, 1, 2, 5, 16, 8192}) {
                    if (unicodetext::searchFormContains(text, query, stretch) != expected)
                        QFAIL(qPrintable(
                            QStringLiteral("%1 in %2, stretches of %3: %4")
                                .arg(QString::fromLatin1(query.toUtf8().toPercentEncoding()),
                                     QString::fromLatin1(text.toPercentEncoding()),
                                     QString::number(stretch),
                                     QLatin1StringView(expected ? "missed" : "found"))));
                }
            }
        }
        // Both answers came often.
        QVERIFY(found > 1500);
    }

    // Notes of a few megabytes, the query at their start, in their middle, at their end, split
    // by a stretch's end, or nowhere.
    void longNotes_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("expected");
        const QByteArray unit = "Cafe\xcc\x81 \xc4\xb0zmir \xd7\xa9\xd7\x81\xd6\xb8 \xe6\x9d\xb1 ";
        const QByteArray body = unit.repeated((qsizetype(2) << 20) / unit.size());
        const QString query = QStringLiteral("\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd");
        const QByteArray word = "\xd7\xa9\xd7\x81\xd6\xb8\xd7\x9c\xd7\x95\xd6\xb9\xd7\x9d";
        QTest::newRow("at the start") << word + " " + body << query << true;
        QTest::newRow("in the middle") << body + word + " " + body << query << true;
        QTest::newRow("at the end") << body + word << query << true;
        QTest::newRow("across spaces")
            << body + "x  y" << QStringLiteral("\u05e9\u05b8\u05c1 \u6771 x  y") << true;
        QTest::newRow("joined to the last point") << body + word + "\xd6\xb0" << query << false;
        QTest::newRow("nowhere") << body << query << false;
        QTest::newRow("plain, at the end")
            << QByteArray("budget ").repeated(300000) + "VOTE" << QStringLiteral("t vote") << true;
        QTest::newRow("plain, then a mark")
            << QByteArray("budget ").repeated(300000) + "vote\xcc\x81" << QStringLiteral("vote")
            << false;
    }
    void longNotes() {
        QFETCH(QByteArray, text);
        QFETCH(QString, query);
        QFETCH(bool, expected);
        QCOMPARE(reference(text, query), expected);
        QCOMPARE(unicodetext::searchFormContains(text, query), expected);
    }
};

QTEST_MAIN(TestSearchFormStretches)
#include "tst_searchformstretches.moc"
