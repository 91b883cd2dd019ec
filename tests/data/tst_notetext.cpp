// Note texts copied into shared blocks: every text reads back as the bytes it was made from, for
// as long as it is held, whatever is copied or released meanwhile.

#include "data/NoteText.h"

#include <QTest>

namespace {

// `count` texts of `size` bytes, each distinct in every byte from its neighbours.
QList<QByteArray> texts(int count, qsizetype size, char first) {
    QList<QByteArray> made;
    for (int i = 0; i < count; ++i)
        made.append(QByteArray(size, char(first + i % 50)) + QByteArray::number(i));
    return made;
}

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
