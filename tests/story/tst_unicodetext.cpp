#include "story/CanonicalComposition.h"
#include "story/CharacterPairs.h"
#include "story/UnicodeText.h"
#include "support/IcuReference.h"

#include <QTest>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>

using namespace unicodetext;
using OptPosition = std::optional<qsizetype>;

namespace {

// What a search of the lower-cased, composed copy finds.
qsizetype reference(const QString &text, const QString &needle, qsizetype from = 0) {
    return indexOf(normalized(toLower(text)), needle, from);
}

// Fails the test when the search without a copy decided differently from the copy.
bool agrees(const QString &text, const QString &needle, qsizetype from = 0) {
    const OptPosition found = indexInLowerCase(text, needle, from);
    if (!found || *found == reference(text, needle, from))
        return true;
    qWarning("text %s, needle %s, from %lld: found %lld, the copy gives %lld",
             qPrintable(QString::fromLatin1(text.toUtf8().toPercentEncoding(" "))),
             qPrintable(QString::fromLatin1(needle.toUtf8().toPercentEncoding(" "))),
             static_cast<long long>(from), static_cast<long long>(*found),
             static_cast<long long>(reference(text, needle, from)));
    return false;
}

// Every character boundary of `text`, from ICU's segmentation of the whole text front to back.
QList<qsizetype> fullSegmentation(const QString &text) {
    UErrorCode error = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), error));
    UText wrapped = UTEXT_INITIALIZER;
    utext_openUChars(&wrapped, reinterpret_cast<const UChar *>(text.utf16()), text.size(), &error);
    characters->setText(&wrapped, error);
    utext_close(&wrapped);
    QList<qsizetype> boundaries;
    for (int32_t at = characters->first(); at != icu::BreakIterator::DONE; at = characters->next())
        boundaries.append(at);
    return boundaries;
}

bool holds(const QList<qsizetype> &boundaries, qsizetype pos) {
    return std::binary_search(boundaries.begin(), boundaries.end(), pos);
}

// `unit` repeated to at least `size` code units.
QString repeatedTo(const QString &unit, qsizetype size) {
    return unit.repeated((size + unit.size() - 1) / unit.size());
}

const QString flagGB = QStringLiteral("\U0001F1EC\U0001F1E7");
const QString flagBG = QStringLiteral("\U0001F1E7\U0001F1EC");
const QString regionalG = QStringLiteral("\U0001F1EC");
const QString thumbsUp = QStringLiteral("\U0001F44D");

// The pieces that join code points into one character.
const QList<QString> joiningPieces{
    "a",
    "B",
    " ",
    "#",
    "\r",
    "\n",
    "\r\n",
    QStringLiteral("\u00e9"),
    QStringLiteral("\u00a9"),     // a pictograph below U+0300
    QStringLiteral("\u0301"),     // combining acute
    QStringLiteral("\u200d"),     // zero width joiner
    QStringLiteral("\ufe0f"),     // emoji presentation
    QStringLiteral("\U0001F3FD"), // skin tone modifier
    QStringLiteral("\U0001F468"),
    QStringLiteral("\U0001F469"),
    thumbsUp,
    QStringLiteral("\u2640"), // female sign
    regionalG,
    QStringLiteral("\U0001F1E7"),
    flagGB,
    QStringLiteral("\u1100"),
    QStringLiteral("\u1161"),
    QStringLiteral("\u11a8"),
    QStringLiteral("\uac00"), // Hangul jamo and a syllable
    QStringLiteral("\u0600"), // prepended mark
    QStringLiteral("\u0903"), // spacing mark
    QString(QChar(0xd83d)),   // lone high surrogate
    QString(QChar(0xdc4d)),   // lone low surrogate
};

// Letters and marks of other scripts, decomposed and composed, and the emoji sequences.
const QList<QString> scriptPieces{
    QStringLiteral("e\u0301"),                                    // decomposed accent
    QStringLiteral("\u0130"),                                     // Turkish capital dotted I
    QStringLiteral("i\u0307"),                                    // its lower case
    QStringLiteral("\u0131"),                                     // dotless i
    QStringLiteral("\u05e9\u05c1\u05b8"),                         // pointed Hebrew shin
    QStringLiteral("\u05dc"),                                     // Hebrew lamed
    QStringLiteral("\u05b9"),                                     // Hebrew point holam
    QStringLiteral("\u0628\u0650"),                               // Arabic beh with kasra
    QStringLiteral("\u0651"),                                     // Arabic shadda
    QStringLiteral("\u0915\u094d\u0937"),                         // Devanagari conjunct
    QStringLiteral("\u094d"),                                     // virama
    QStringLiteral("\u0915"),                                     // Devanagari ka
    QStringLiteral("\u0416\u0451"),                               // Cyrillic
    QStringLiteral("\u6771\u4eac"),                               // CJK
    QStringLiteral("\U0001F468\u200d\U0001F469\u200d\U0001F467"), // family
    QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F"),
    QStringLiteral("#\ufe0f\u20e3"),        // keycap
    QStringLiteral("\U0001F1EB\U0001F1F7"), // flag
    QStringLiteral("\U0001F1EB"),
    QStringLiteral("\u200d"),
    QStringLiteral("\u1100\u1161\u11a8"), // Hangul jamo
    QStringLiteral(" "),
    QStringLiteral("\n"),
    QStringLiteral("a"),
};

// Texts made of pieces, in long runs and short.
class TextGenerator {
public:
    TextGenerator(unsigned seed, const QList<QString> &pieces) : m_random(seed), m_pieces(pieces) {}

    QString text() {
        QString text;
        const int count = below(12);
        for (int i = 0; i < count; ++i) {
            const QString piece = m_pieces[below(int(m_pieces.size()))];
            // Long runs: flags and lone regional indicators past any fixed look-around, marks
            // and joined pictographs.
            text += below(6) == 0 ? piece.repeated(1 + below(60)) : piece;
        }
        return text;
    }

private:
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    std::mt19937 m_random;
    QList<QString> m_pieces;
};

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
        row("sharp s has no Latin-1 capital", QStringLiteral("STRASSE Stra\u00dfe"),
            QStringLiteral("stra\u00dfe"), 0, 8);
        row("multiplication and division signs differ", QStringLiteral("\u00d7"),
            QStringLiteral("\u00f7"), 0, -1);
        row("micro sign is its own lower case", QStringLiteral("5 \u00b5m"),
            QStringLiteral("\u00b5m"), 0, 2);
        row("curly quotes and dashes are plain", QStringLiteral("\u201cBudget\u201d \u2014 vote"),
            QStringLiteral("budget\u201d \u2014"), 0, 1);
        row("needle with another code point cannot occur", "budget vote",
            QStringLiteral("vot\u0151"), 0, -1);
        row("from skips an earlier occurrence", "Budget, budget", "budget", 1, 8);
        row("from at the end", "budget", "budget", 6, -1);
        row("from past the end", "budget", "b", 7, -1);
        row("empty needle", "budget", "", 3, 3);
        row("CR LF is one character: no match of its LF", "a\r\nb", "\nb", 0, -1);
        row("CR LF is one character: no match of its CR", "a\r\nb", "a\r", 0, -1);
        row("CR LF at the start", "\r\nb", "\nb", 0, -1);
        row("a lone LF matches", "a\r\r\nb\nb", "\nb", 0, 5);
        row("combining mark after the match", QStringLiteral("Cafe\u0301"), "cafe", 0,
            std::nullopt);
        row("combining mark before any match", QStringLiteral("e\u0301 cafe"), "cafe", 0,
            std::nullopt);
        row("match before a later combining mark", QStringLiteral("cafe and cafe\u0301"), "cafe", 0,
            0);
        row("dotted capital I", QStringLiteral("\u0130STANBUL"), QStringLiteral("i\u0307stanbul"),
            0, std::nullopt);
        row("Kelvin sign lower-cases to k", QStringLiteral("5 \u212a"), "k", 0, std::nullopt);
        row("capital Y with diaeresis is outside Latin-1", QStringLiteral("\u0178"),
            QStringLiteral("\u00ff"), 0, std::nullopt);
        row("final sigma", QStringLiteral("\u039f\u0394\u039f\u03a3"), QStringLiteral("\u03c2"), 0,
            std::nullopt);
        row("emoji punctuation joins emoji sequences", QStringLiteral("no \u203c"),
            QStringLiteral("\u203c"), 0, std::nullopt);
        row("zero width joiner", QStringLiteral("a\u200db"), "b", 0, std::nullopt);
        row("lone surrogate", QStringLiteral("x") + QChar(0xd800) + QStringLiteral("y"), "y", 0,
            std::nullopt);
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
        QCOMPARE(unicodetext::indexInLowerCase(text, needle, from), expected);
        QVERIFY(agrees(text, needle, from));
        if (expected)
            QCOMPARE(*expected, reference(text, needle, from));
    }

    // Matches start and end between characters, as a segmentation of the whole text has them.
    void indexOfWholeCharacters_data() {
        QTest::addColumn<QString>("haystack");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<qsizetype>("expected");
        QTest::newRow("a flag inside two others") << flagGB + flagGB << flagBG << qsizetype(-1);
        QTest::newRow("a flag after an emoji") << thumbsUp + flagGB << flagGB << qsizetype(2);
        QTest::newRow("across the pairs after an emoji")
            << thumbsUp + regionalG + flagGB << flagGB << qsizetype(-1);
        QTest::newRow("the pair after an emoji")
            << thumbsUp + regionalG + flagGB + regionalG << regionalG + regionalG << qsizetype(2);
        QTest::newRow("after 17 flags") << flagGB.repeated(17) + flagGB << flagGB << qsizetype(0);
        QTest::newRow("across pairs after 17 flags")
            << regionalG + flagGB.repeated(17) + QStringLiteral("\U0001F1E7") << flagGB
            << qsizetype(-1);
        QTest::newRow("a flag after 40 flags and a space")
            << flagBG.repeated(40) + " " + regionalG + flagGB << flagGB << qsizetype(-1);
        QTest::newRow("odd run of 41") << regionalG.repeated(41) << regionalG << qsizetype(80);
        QTest::newRow("mark on a letter")
            << QStringLiteral("cafe\u0301 cafe") << "cafe" << qsizetype(6);
        QTest::newRow("joined pictographs after long marks")
            << thumbsUp + QString(80, QChar(0x301)) + QStringLiteral("\u200d") + thumbsUp
            << thumbsUp << qsizetype(-1);
        QTest::newRow("CR LF") << "a\r\nb"
                               << "\n"
                               << qsizetype(-1);
    }
    void indexOfWholeCharacters() {
        QFETCH(QString, haystack);
        QFETCH(QString, needle);
        QFETCH(qsizetype, expected);
        QCOMPARE(unicodetext::indexOf(haystack, needle), expected);
        // The first occurrence that is whole characters of a segmentation of the whole text.
        const QList<qsizetype> boundaries = fullSegmentation(haystack);
        qsizetype reference = -1;
        for (qsizetype at = haystack.indexOf(needle); at >= 0 && reference < 0;
             at = haystack.indexOf(needle, at + 1)) {
            if (boundaries.contains(at) && boundaries.contains(at + needle.size()))
                reference = at;
        }
        QCOMPARE(reference, expected);
    }

    // Long texts in many scripts where a needle occurs at every turn but not as whole
    // characters, until the end: the search finds the end as a segmentation of the whole text
    // does, and each stretch of the text is segmented once (a 4 MB text in moments).
    void longTextsAsAFullSegmentation_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<qsizetype>("size");
        const auto rows = [](const char *name, const QString &unit, const QString &needle) {
            for (const qsizetype size : {qsizetype(1) << 10, qsizetype(4) << 20}) {
                QTest::addRow("%s, %lld KB", name, static_cast<long long>(size >> 10))
                    << unit << needle << size;
            }
        };
        rows("a run of flags, paired one code point off",
             regionalG + flagGB.repeated(30) + QStringLiteral("\U0001F1E7"), flagGB);
        rows("pointed Hebrew", QStringLiteral("\u05e9\u05c1\u05b8\u05dc\u05d5\u05b9\u05dd "),
             QStringLiteral("\u05e9"));
        rows("Arabic with its marks", QStringLiteral("\u0628\u0650\u0633\u0652\u0645\u0650 "),
             QStringLiteral("\u0628"));
        rows("emoji sequences without spaces",
             QStringLiteral("\U0001F468\u200d\U0001F469\u200d\U0001F467\U0001F469\U0001F3FD"
                            "\u200d\U0001F4BB"),
             QStringLiteral("\U0001F468"));
        rows("decomposed accents", QStringLiteral("cafe\u0301 "), QStringLiteral("cafe"));
        rows("Turkish dotted i, lower-cased", QStringLiteral("i\u0307stanbul \u0131l\u0131k "),
             QStringLiteral("i"));
        rows("Devanagari conjuncts", QStringLiteral("\u0915\u094d\u0937\u0924\u094d\u0930 "),
             QStringLiteral("\u0915"));
        rows("Cyrillic", QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 "),
             QStringLiteral("\u0451\u0436"));
        rows("CJK", QStringLiteral("\u6771\u4eac\u90fd\u306e\u5929\u6c17"),
             QStringLiteral("\u6674"));
    }
    void longTextsAsAFullSegmentation() {
        QFETCH(QString, unit);
        QFETCH(QString, needle);
        QFETCH(qsizetype, size);
        const QString text = repeatedTo(unit, size) + u' ' + needle;
        const QList<qsizetype> boundaries = fullSegmentation(text);
        qsizetype reference = -1;
        for (qsizetype at = text.indexOf(needle); at >= 0 && reference < 0;
             at = text.indexOf(needle, at + 1)) {
            if (holds(boundaries, at) && holds(boundaries, at + needle.size()))
                reference = at;
        }
        QCOMPARE(reference, text.size() - needle.size());
        QCOMPARE(unicodetext::indexOf(text, needle), reference);
        // Questions from the end backwards, each on its own: at every position of a short text;
        // in a long one, where a question may have to look back over the whole text (a run of
        // flags), at every seventh.
        const qsizetype step = size > (qsizetype(1) << 20) ? 7 : 1;
        for (qsizetype pos = text.size(); pos > text.size() - 3 * unit.size(); pos -= step)
            QCOMPARE(unicodetext::isCharacterBoundary(text, pos), holds(boundaries, pos));
        QCOMPARE(unicodetext::trimmedSpaces(text).size(), text.size());
    }

    // Composition as ICU composes a whole text at once, and as Qt does, of texts composed in
    // parts, decomposed and with marks out of their canonical order; search forms of texts that
    // lower-casing leaves with a combining mark.
    void composition_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("composed");
        QTest::newRow("decomposed French")
            << QStringLiteral("De\u0301ja\u0300 vu, l'e\u0301te\u0301")
            << QStringLiteral("D\u00e9j\u00e0 vu, l'\u00e9t\u00e9");
        QTest::newRow("composed, then decomposed") << QStringLiteral("\u00e9t\u00e9 cafe\u0301")
                                                   << QStringLiteral("\u00e9t\u00e9 caf\u00e9");
        QTest::newRow("Turkish dotted i has no composed lower case")
            << QStringLiteral("i\u0307stanbul I\u0307") << QStringLiteral("i\u0307stanbul \u0130");
        QTest::newRow("Hebrew points in another order")
            << QStringLiteral("\u05e9\u05c1\u05b8") << QStringLiteral("\u05e9\u05b8\u05c1");
        QTest::newRow("Arabic shadda and fatha reordered")
            << QStringLiteral("\u0628\u0651\u064e") << QStringLiteral("\u0628\u064e\u0651");
        QTest::newRow("Hangul jamo")
            << QStringLiteral("\u1100\u1161\u11a8") << QStringLiteral("\uac01");
        QTest::newRow("Cyrillic decomposed yo") << QStringLiteral("\u0435\u0308\u043b\u043a\u0430")
                                                << QStringLiteral("\u0451\u043b\u043a\u0430");
        QTest::newRow("already composed CJK and emoji")
            << QStringLiteral("\u6771\u4eac \U0001F468\u200d\U0001F469")
            << QStringLiteral("\u6771\u4eac \U0001F468\u200d\U0001F469");
        QTest::newRow("lone surrogates and a mark")
            << QString(QChar(0xd800)) + QStringLiteral("e\u0301") + QChar(0xdc00)
            << QString(QChar(0xd800)) + QStringLiteral("\u00e9") + QChar(0xdc00);
        QTest::newRow("marks reordered, then one composed with the letter")
            << QStringLiteral("e\u0301\u0323") << QStringLiteral("\u1eb9\u0301");
        QTest::newRow("a mark of the same class blocks the second")
            << QStringLiteral("a\u0301\u0300") << QStringLiteral("\u00e1\u0300");
        QTest::newRow("a lower class does not block")
            << QStringLiteral("a\u05b8\u0301") << QStringLiteral("\u00e1\u05b8");
        QTest::newRow("a precomposed letter takes a mark between its parts")
            << QStringLiteral("\u00e9\u0323") << QStringLiteral("\u1eb9\u0301");
        QTest::newRow("a precomposed letter and reordered points")
            << QStringLiteral("\u00e9\u05c1\u05b8") << QStringLiteral("\u00e9\u05b8\u05c1");
        QTest::newRow("composed twice over")
            << QStringLiteral("a\u030a\u0301") << QStringLiteral("\u01fb");
        QTest::newRow("marks at the start of the text")
            << QStringLiteral("\u0301\u05b8e") << QStringLiteral("\u05b8\u0301e");
        QTest::newRow("marks outside the Basic Multilingual Plane")
            << QStringLiteral("x\U0001D16D\U0001D165\U0001D16E")
            << QStringLiteral("x\U0001D165\U0001D16E\U0001D16D");
        QTest::newRow("a singleton decomposition")
            << QStringLiteral("\u2126\u05b8\u05b0") << QStringLiteral("\u03a9\u05b0\u05b8");
        QTest::newRow("vowel points that are no composition")
            << QStringLiteral("\u05d5\u05b9\u05e9\u05bc\u05c1")
            << QStringLiteral("\u05d5\u05b9\u05e9\u05bc\u05c1");
        const QString decomposed = QStringLiteral("Cafe\u0301 I\u0307zmir \u05e9\u05c1\u05b8 ");
        const QString composed = QStringLiteral("Caf\u00e9 \u0130zmir \u05e9\u05b8\u05c1 ");
        const qsizetype copies = (qsizetype(4) << 20) / decomposed.size();
        QTest::newRow("4 MB decomposed")
            << decomposed.repeated(copies) << composed.repeated(copies);
        QTest::newRow("4 MB composed, a mark at the end")
            << repeatedTo(composed, qsizetype(4) << 20) + QStringLiteral("e\u0301")
            << repeatedTo(composed, qsizetype(4) << 20) + QStringLiteral("\u00e9");
    }
    void composition() {
        QFETCH(QString, text);
        QFETCH(QString, composed);
        QCOMPARE(unicodetext::normalized(text), composed);
        QCOMPARE(icureference::composed(text).value_or(QString()), composed);
        if (text.size() < 100)
            QCOMPARE(text.normalized(QString::NormalizationForm_C), composed);
        QVERIFY(unicodetext::equivalent(text, composed));
        QString form = icureference::composed(unicodetext::toLower(text)).value_or(QString());
        form.replace(QChar(0x03c2), QChar(0x03c3));
        QCOMPARE(unicodetext::searchForm(text), form);
    }

    // The kind composition looks up for each code point is what ICU's data say of it: a starter
    // nothing before combines with, composed as it stands; a mark without a decomposition, of
    // its class, that never or may combine with a starter; anything else left to ICU.
    void compositionKindOfEveryCodePointAsIcu() {
        UErrorCode error = U_ZERO_ERROR;
        const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(error);
        QVERIFY(U_SUCCESS(error));
        qsizetype differences = 0;
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            const auto code = UChar32(c);
            const auto check =
                UNormalizationCheckResult(u_getIntPropertyValue(code, UCHAR_NFC_QUICK_CHECK));
            const auto combiningClass = std::uint8_t(u_getCombiningClass(code));
            icu::UnicodeString decomposition;
            const bool decomposes = nfc->getRawDecomposition(code, decomposition);
            composition::Kind expected;
            if (combiningClass == 0 && check == UNORM_YES && nfc->hasBoundaryBefore(code))
                expected.role =
                    decomposes ? composition::Role::precomposedStarter : composition::Role::starter;
            else if (combiningClass != 0 && !decomposes && check != UNORM_NO)
                expected = {check == UNORM_YES ? composition::Role::mark
                                               : composition::Role::composingMark,
                            combiningClass};
            const composition::Kind kind = composition::kindOf(c);
            if ((kind.role != expected.role || kind.combiningClass != expected.combiningClass) &&
                differences++ < 10)
                qWarning("U+%04X: role %d class %d, ICU's data give role %d class %d", unsigned(c),
                         int(kind.role), int(kind.combiningClass), int(expected.role),
                         int(expected.combiningClass));
        }
        QCOMPARE(differences, 0);
    }

    // Every code point before, between and after marks that composition reorders or combines,
    // after a precomposed letter and before a Hangul vowel: composed as ICU composes the text.
    // The code points go 256 to a text.
    void compositionOfEveryCodePointAsIcu() {
        const QStringList contexts{
            QStringLiteral("a%1\u0301 "),
            QStringLiteral("\u05e9%1\u05c1\u05b8 "),
            QStringLiteral("%1\u05b8\u0301\u0323 "),
            QStringLiteral("o\u031b\u0323%1\u0301 "),
            QStringLiteral("\u00e9%1\u0323 "),
            QStringLiteral("\u1100%1\u1161 "),
            QStringLiteral("%1\U0001D16D\U0001D165 "),
        };
        qsizetype differences = 0;
        for (char32_t block = 0; block <= 0x10FFFF; block += 0x100) {
            for (const QString &context : contexts) {
                QString text;
                for (char32_t c = block; c < block + 0x100; ++c) {
                    const QChar pair[]{QChar(QChar::highSurrogate(c)),
                                       QChar(QChar::lowSurrogate(c))};
                    text +=
                        context.arg(c < 0x10000 ? QString(QChar(char16_t(c))) : QString(pair, 2));
                }
                const QString composed = unicodetext::normalized(text);
                if (composed != icureference::composed(text).value_or(QString()) &&
                    differences++ < 10)
                    qWarning("%s: %s, ICU gives %s", qPrintable(text.toUtf8().toPercentEncoding()),
                             qPrintable(composed.toUtf8().toPercentEncoding()),
                             qPrintable(icureference::composed(text)
                                            .value_or(QString())
                                            .toUtf8()
                                            .toPercentEncoding()));
            }
        }
        QCOMPARE(differences, 0);
    }

    // Random texts of letters and marks of many classes, in runs: composed as ICU composes them.
    void compositionOfRandomTextsAsIcu() {
        const QList<QString> pieces{
            "a",
            "e",
            "o",
            "i",
            " ",
            "\n",
            QStringLiteral("\u00e9"),
            QStringLiteral("\u01fb"),
            QStringLiteral("\u1ec7"),
            QStringLiteral("\u0301"),
            QStringLiteral("\u0300"),
            QStringLiteral("\u0323"),
            QStringLiteral("\u031b"),
            QStringLiteral("\u0327"),
            QStringLiteral("\u0345"),
            QStringLiteral("\u0307"),
            QStringLiteral("\u0316"),
            QStringLiteral("\u0344"),
            QStringLiteral("\u03c9"),
            QStringLiteral("\u1f00"),
            QStringLiteral("\u05e9"),
            QStringLiteral("\u05c1"),
            QStringLiteral("\u05b8"),
            QStringLiteral("\u05bc"),
            QStringLiteral("\u05b0"),
            QStringLiteral("\ufb2a"),
            QStringLiteral("\u0627"),
            QStringLiteral("\u0651"),
            QStringLiteral("\u064e"),
            QStringLiteral("\u0653"),
            QStringLiteral("\u0654"),
            QStringLiteral("\u0915"),
            QStringLiteral("\u093c"),
            QStringLiteral("\u094d"),
            QStringLiteral("\u1100"),
            QStringLiteral("\u1161"),
            QStringLiteral("\u11a8"),
            QStringLiteral("\uac00"),
            QStringLiteral("\u2126"),
            QStringLiteral("\uf900"),
            QStringLiteral("\U0001D165"),
            QStringLiteral("\U0001D16D"),
            QStringLiteral("\U0001D15E"),
            QStringLiteral("\U0001F468"),
            QStringLiteral("\u200d"),
            QString(QChar(0xd800)),
            QString(QChar(0xdc00)),
        };
        TextGenerator generator(20261218, pieces);
        for (int round = 0; round < 20000; ++round) {
            const QString text = generator.text();
            const QString composed = unicodetext::normalized(text);
            if (composed != icureference::composed(text).value_or(QString()))
                QFAIL(qPrintable(
                    QStringLiteral("%1 composes to %2")
                        .arg(QString::fromLatin1(text.toUtf8().toPercentEncoding()),
                             QString::fromLatin1(composed.toUtf8().toPercentEncoding()))));
        }
    }

    // Lower-casing code point by code point gives what ICU gives for the whole text, and so does
    // the search form, for every code point, alone and between letters of another script, before
    // and after a capital sigma (whose lower case depends on its neighbours), a final sigma and a
    // capital I with a dot above. The code points go 256 to a text; a text with a capital sigma
    // or a capital I with a dot is lower-cased by ICU as a whole, so the contexts without them
    // leave those two out.
    void lowerCaseOfEveryCodePointAsIcuMapsTheText() {
        const QStringList plainContexts{QStringLiteral("%1 "), QStringLiteral("\u0416%1a ")};
        const QStringList contexts =
            plainContexts + QStringList{QStringLiteral("\u03a3%1 "), QStringLiteral("%1\u03a3 "),
                                        QStringLiteral("\u03c2%1 "), QStringLiteral("\u0130%1 ")};
        qsizetype differences = 0;
        const auto compare = [&differences](const QString &text, const QString &got,
                                            const QString &expected) {
            if (got != expected && differences++ < 10)
                qWarning("%s: %s, ICU gives %s", qPrintable(text.toUtf8().toPercentEncoding()),
                         qPrintable(got.toUtf8().toPercentEncoding()),
                         qPrintable(expected.toUtf8().toPercentEncoding()));
        };
        const auto compareBoth = [&compare](const QString &text) {
            const QString lowered = icureference::lowerCase(text).value_or(QString());
            compare(text, unicodetext::toLower(text), lowered);
            QString form = icureference::composed(lowered).value_or(QString());
            form.replace(QChar(0x03c2), QChar(0x03c3));
            compare(text, unicodetext::searchForm(text), form);
        };
        for (char32_t block = 0; block <= 0x10FFFF; block += 0x100) {
            for (const QString &context : contexts) {
                const bool plain = plainContexts.contains(context);
                QString text;
                for (char32_t c = block; c < block + 0x100; ++c) {
                    if (!plain || (c != 0x03a3 && c != 0x0130))
                        text += context.arg(QString::fromUcs4(&c, 1));
                }
                compareBoth(text);
            }
        }
        // Texts that lower-casing lengthens many times over.
        const QString dotted = QStringLiteral("\u0130");
        for (const QString &text :
             {dotted.repeated(5000), (dotted + QStringLiteral("\u0416 ")).repeated(3000),
              QStringLiteral("\U0001F600").repeated(100) + dotted.repeated(300) +
                  QStringLiteral("\u03a3").repeated(50)})
            compareBoth(text);
        QCOMPARE(differences, 0);
    }

    // Every position of many texts: the boundary checks answer as a segmentation of the whole
    // text does, and so does the end of the character at each position.
    void boundariesOfAFullSegmentation_data() {
        QTest::addColumn<QList<QString>>("pieces");
        QTest::newRow("joining pieces") << joiningPieces;
        QTest::newRow("scripts and emoji sequences") << scriptPieces;
        QTest::newRow("both") << joiningPieces + scriptPieces;
    }
    void boundariesOfAFullSegmentation() {
        QFETCH(QList<QString>, pieces);
        TextGenerator generator(20261217, pieces);
        for (int round = 0; round < 3000; ++round) {
            const QString text = generator.text();
            const QList<qsizetype> boundaries = fullSegmentation(text);
            qsizetype next = 0;
            for (qsizetype pos = 0; pos <= text.size(); ++pos) {
                const bool expected = boundaries.contains(pos);
                if (unicodetext::isCharacterBoundary(text, pos) != expected)
                    QFAIL(qPrintable(QStringLiteral("%1 at %2 of %3")
                                         .arg(expected ? "no boundary" : "a boundary")
                                         .arg(pos)
                                         .arg(QString::fromLatin1(text.toUtf8().toHex()))));
                while (pos < text.size() && boundaries[next] <= pos)
                    ++next;
                if (pos < text.size())
                    QCOMPARE(unicodetext::nextCharacterEnd(text, pos), boundaries[next]);
            }
        }
    }

    // The pairs that are settled without segmenting, beside every code point of the Basic
    // Multilingual Plane and in the middle of a text: a sure join is never a boundary of the
    // whole text's segmentation and a sure break always is.
    void sureJoinsAndBreaksAgreeWithAFullSegmentation() {
        const QList<char32_t> neighbours{U'a',      U'\u05e9', U'\u0301',     U'\u200d',
                                         U'\u0903', U'\u0600', U'\u1100',     U'\u094d',
                                         U'\r',     U'\n',     U'\U0001F1E6', U'\U0001F468'};
        UErrorCode error = U_ZERO_ERROR;
        const std::unique_ptr<icu::BreakIterator> characters(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), error));
        QVERIFY(U_SUCCESS(error));
        const auto check = [&](char32_t before, char32_t after) {
            const bool join = unicodetext::isSureJoin(before, after);
            const bool cut = unicodetext::isSureBreak(before, after);
            if (!join && !cut)
                return true;
            // Made by hand: QString::fromUcs4 would take a leading U+FEFF for a byte order mark.
            const auto single = [](char32_t c) {
                const QChar units[]{QChar(QChar::highSurrogate(c)), QChar(QChar::lowSurrogate(c))};
                return c < 0x10000 ? QString(QChar(char16_t(c))) : QString(units, 2);
            };
            const QString text = QStringLiteral("x") + single(before) + single(after) + u'y';
            const qsizetype between = 1 + single(before).size();
            UText wrapped = UTEXT_INITIALIZER;
            utext_openUChars(&wrapped, reinterpret_cast<const UChar *>(text.utf16()), text.size(),
                             &error);
            characters->setText(&wrapped, error);
            utext_close(&wrapped);
            if (join == cut || characters->isBoundary(int32_t(between)) != cut) {
                qWarning("U+%04X then U+%04X: sure %s", unsigned(before), unsigned(after),
                         join ? "join" : "break");
                return false;
            }
            return true;
        };
        for (char32_t unit = 0; unit <= 0xffff; ++unit) {
            if (QChar::isSurrogate(unit))
                continue;
            for (const char32_t neighbour : neighbours) {
                QVERIFY(check(unit, neighbour));
                QVERIFY(check(neighbour, unit));
            }
        }
    }

    // Every needle position and every other code point position around the blocks that are
    // searched together, on both sides of a match.
    void agreesAtEveryPlace() {
        const QList<QString> others{QStringLiteral("\u0301"), QStringLiteral("\u0130"),
                                    QStringLiteral("\u2019"), QStringLiteral("\r"),
                                    QStringLiteral("\u00c9"), flagGB.repeated(20),
                                    regionalG.repeated(37)};
        for (const QString &needle :
             {QStringLiteral("b"), QStringLiteral("bu"), QStringLiteral("budget v")}) {
            for (qsizetype length = 0; length <= 80; ++length) {
                for (qsizetype at = 0; at + needle.size() <= length; at += 3) {
                    QString text(length, u'x');
                    text.replace(at, needle.size(), needle.toUpper());
                    QVERIFY(agrees(text, needle));
                    QCOMPARE(unicodetext::indexInLowerCase(text, needle), OptPosition(at));
                    for (const QString &other : others) {
                        for (qsizetype place = 0; place < length; place += 5) {
                            QString mixed = text;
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
        for (char32_t unit = 0; unit <= 0xffff; ++unit) {
            const QString c{QChar(char16_t(unit))};
            const QString lowered = normalized(toLower(c));
            const QList<QString> needles{QStringLiteral("a"), QStringLiteral("b"),
                                         normalized(QStringLiteral("a") + lowered),
                                         normalized(lowered + QStringLiteral("b")), lowered};
            for (const QString &text : {QStringLiteral("xA") + c + QStringLiteral("By"),
                                        c + QStringLiteral("B"), QStringLiteral("A") + c}) {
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
