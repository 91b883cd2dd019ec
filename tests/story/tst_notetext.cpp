// Note texts copied into shared blocks: every text reads back as the bytes it was made from, for
// as long as it is held, whatever is copied or released meanwhile.

#include "story/NoteText.h"
#include "support/IcuReference.h"

#include <QTest>

#include <random>

namespace {

// `count` texts of `size` bytes, each distinct in every byte from its neighbours.
QList<QByteArray> texts(int count, qsizetype size, char first) {
    QList<QByteArray> made;
    for (int i = 0; i < count; ++i)
        made.append(QByteArray(size, char(first + i % 50)) + QByteArray::number(i));
    return made;
}

// What ICU decodes, each maximal ill-formed subsequence replaced by one U+FFFD.
QList<NoteText> copied(NoteTextBlocks &blocks, const QList<QByteArray> &bytes) {
    QList<NoteText> copies;
    for (const QByteArray &each : bytes)
        copies.append(blocks.copy(each));
    return copies;
}

bool sameBytes(const QList<NoteText> &copies, const QList<QByteArray> &bytes) {
    if (copies.size() != bytes.size())
        return false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (copies[i].utf8() != QByteArrayView(bytes[i]))
            return false;
    }
    return true;
}

} // namespace

class TestNoteText : public QObject {
    Q_OBJECT

private slots:
    void copiesReadBack_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("a few short texts") << 3 << qsizetype(10);
        QTest::newRow("texts over several blocks") << 3000 << qsizetype(5000);
        QTest::newRow("texts larger than a block") << 3 << qsizetype(9) * 1024 * 1024;
        QTest::newRow("empty texts") << 4 << qsizetype(0);
    }
    void copiesReadBack() {
        QFETCH(int, count);
        QFETCH(qsizetype, size);
        const QList<QByteArray> bytes = texts(count, size, 'a');
        NoteTextBlocks blocks;
        const QList<NoteText> copies = copied(blocks, bytes);
        QVERIFY(sameBytes(copies, bytes));
        QCOMPARE(copies.constLast().toString(), QString::fromUtf8(bytes.constLast()));
    }

    // Bytes that are no UTF-8 give one U+FFFD for each maximal ill-formed subsequence: the
    // start of a sequence cut off is one, a byte no sequence starts with or continues is one.
    void brokenUtf8_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("valid in several scripts")
            << QByteArray("Caf\xC3\xA9 \xD7\xA9\xD7\x81 \xE6\x9D\xB1 \xF0\x9F\x98\x80")
            << QStringLiteral("Caf\u00e9 \u05e9\u05c1 \u6771 \U0001F600");
        QTest::newRow("a replacement character stored as such") << QByteArray("a\xEF\xBF\xBD"
                                                                              "b")
                                                                << QStringLiteral("a\ufffdb");
        QTest::newRow("three-byte sequence cut off before a letter")
            << QByteArray("a\xE2\x82z") << QStringLiteral("a\ufffdz");
        QTest::newRow("three-byte sequence cut off at the end")
            << QByteArray("a\xE2\x82") << QStringLiteral("a\ufffd");
        QTest::newRow("four-byte sequence cut off after three bytes")
            << QByteArray("a\xF0\x9F\x98z") << QStringLiteral("a\ufffdz");
        QTest::newRow("four-byte sequence cut off at the end")
            << QByteArray("\xF0\x9F\x98") << QStringLiteral("\ufffd");
        QTest::newRow("two cut-off sequences in a row")
            << QByteArray("\xE2\x82\xF0\x9F\x98\xE2") << QStringLiteral("\ufffd\ufffd\ufffd");
        QTest::newRow("cut off before another sequence")
            << QByteArray("\xE2\x82\xC3\xA9") << QStringLiteral("\ufffd\u00e9");
        QTest::newRow("lead byte before a letter")
            << QByteArray("\xE2z\x82") << QStringLiteral("\ufffdz\ufffd");
        QTest::newRow("lone continuation bytes")
            << QByteArray("\x80\x80z") << QStringLiteral("\ufffd\ufffdz");
        QTest::newRow("overlong slash")
            << QByteArray("\xC0\xAFz") << QStringLiteral("\ufffd\ufffdz");
        QTest::newRow("overlong three-byte form")
            << QByteArray("\xE0\x80\xAF") << QStringLiteral("\ufffd\ufffd\ufffd");
        QTest::newRow("encoded surrogate")
            << QByteArray("\xED\xA0\x80z") << QStringLiteral("\ufffd\ufffd\ufffdz");
        QTest::newRow("beyond U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80z") << QStringLiteral("\ufffd\ufffd\ufffd\ufffdz");
        QTest::newRow("bytes no UTF-8 holds")
            << QByteArray("\xFE\xFF\xC3") << QStringLiteral("\ufffd\ufffd\ufffd");
        QTest::newRow("cut off within Hebrew")
            << QByteArray("\xD7\xA9\xD7 \xD7\x9C") << QStringLiteral("\u05e9\ufffd \u05dc");
    }
    void brokenUtf8() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeUtf8(bytes), text);
        QCOMPARE(NoteText::fromUtf8(bytes).toString(), text);
        NoteTextBlocks blocks;
        QCOMPARE(blocks.copy(bytes).toString(), text);
        QString reused = QStringLiteral("a longer text decoded before");
        decodeUtf8Into(reused, bytes);
        QCOMPARE(reused, text);
        QString appended = QStringLiteral("before ");
        appendUtf8(appended, bytes);
        QCOMPARE(appended, QStringLiteral("before ") + text);
    }

    // Every code point, after runs of ASCII that end at each place of a block the decoder takes
    // at once, 256 code points to a text, each text also with a cut-off sequence at its end:
    // decoded as ICU decodes it.
    void everyCodePointDecodes() {
        qsizetype differences = 0;
        for (char32_t block = 0; block <= 0x10FFFF; block += 0x100) {
            QByteArray bytes;
            for (char32_t c = block; c < block + 0x100; ++c) {
                if (!QChar::isSurrogate(c))
                    bytes += QByteArray(qsizetype(c % 18), 'a') + QString::fromUcs4(&c, 1).toUtf8();
            }
            for (const QByteArray &text : {bytes, bytes + "\xE2\x82"}) {
                if (decodeUtf8(text) != icureference::decoded(text).value_or(QString()) &&
                    differences++ < 10)
                    qWarning("the code points from U+%04X", unsigned(block));
            }
        }
        QCOMPARE(differences, 0);
    }

    // Random texts in several scripts, well-formed and with bytes changed, cut or dropped:
    // decoded as ICU decodes them, one U+FFFD for each maximal ill-formed subsequence.
    void randomBytesDecodeAsIcuDoes() {
        std::mt19937 random(20261218);
        const QList<QByteArray> pieces{"plain words ",
                                       "Caf\xC3\xA9",
                                       "\xD7\xA9\xD7\x81",
                                       "\xD0\x96",
                                       "\xE6\x9D\xB1\xE4\xBA\xAC",
                                       "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9",
                                       "\xEF\xBF\xBD",
                                       "\r\n",
                                       QByteArray(20, 'x')};
        qsizetype differences = 0;
        for (int round = 0; round < 20000; ++round) {
            QByteArray bytes;
            const int count = int(random() % 12);
            for (int i = 0; i < count; ++i)
                bytes += pieces[qsizetype(random() % pieces.size())];
            const int changes = bytes.isEmpty() ? 0 : int(random() % 4);
            for (int i = 0; i < changes; ++i) {
                const qsizetype at = qsizetype(random() % bytes.size());
                switch (random() % 3) {
                case 0:
                    bytes[at] = char(random() % 256);
                    break;
                case 1:
                    bytes.remove(at, 1);
                    break;
                default:
                    bytes.truncate(at);
                }
                if (bytes.isEmpty())
                    break;
            }
            if (bytes.startsWith("\xEF\xBB\xBF"))
                continue;
            if (decodeUtf8(bytes) != icureference::decoded(bytes).value_or(QString()) &&
                differences++ < 10)
                qWarning("%s", bytes.toPercentEncoding().constData());
        }
        QCOMPARE(differences, 0);
    }

    // The texts of one read outlive its blocks object; later reads, made after some or all of
    // them were released, leave the texts still held as they were.
    void heldTextsOutliveLaterReads() {
        const QList<QByteArray> first = texts(4000, 3000, 'A');
        QList<NoteText> held;
        {
            NoteTextBlocks blocks;
            const QList<NoteText> all = copied(blocks, first);
            QVERIFY(sameBytes(all, first));
            held = {all.constFirst(), all.at(2000), all.constLast()};
        }
        const QList<QByteArray> second = texts(8000, 3000, 'a');
        NoteTextBlocks blocks;
        const QList<NoteText> next = copied(blocks, second);
        QVERIFY(sameBytes(next, second));
        QVERIFY(sameBytes(held, {first.constFirst(), first.at(2000), first.constLast()}));

        // Everything of the first read released before a third read.
        held.clear();
        const QList<QByteArray> third = texts(8000, 3000, '0');
        NoteTextBlocks moreBlocks;
        QVERIFY(sameBytes(copied(moreBlocks, third), third));
        QVERIFY(sameBytes(next, second));
    }
};

QTEST_GUILESS_MAIN(TestNoteText)
#include "tst_notetext.moc"
