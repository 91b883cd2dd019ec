// Luminance and contrast as WCAG defines them, and the choice of a text colour that reads.

#include "ui/Contrast.h"
#include "ui/SystemColors.h"

#include <QTest>

class TestContrast : public QObject {
    Q_OBJECT

private slots:
    void ratios_data() {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("expected");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same colour") << QColor(0x33, 0x66, 0x99) << QColor(0x33, 0x66, 0x99) << 1.0;
        // Published reference figures: #777 on white is 4.48, pure blue on white 8.59.
        QTest::newRow("grey 77") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("blue") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
    }
    void ratios() {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, expected);
        QVERIFY2(qAbs(contrast::ratio(first, second) - expected) < 0.01,
                 qPrintable(QString::number(contrast::ratio(first, second))));
    }

    void textOnPicksTheReadableOne_data() {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("yellow") << QColor(Qt::yellow) << SystemColors::label();
        QTest::newRow("white") << QColor(Qt::white) << SystemColors::label();
        QTest::newRow("navy") << QColor(0, 0, 128) << QColor(Qt::white);
        QTest::newRow("system accent") << SystemColors::controlAccent() << QColor(Qt::white);
    }
    void textOnPicksTheReadableOne() {
        QFETCH(QColor, fill);
        QFETCH(QColor, expected);
        QCOMPARE(SystemColors::textOn(fill), expected);
        QVERIFY(contrast::ratio(SystemColors::textOn(fill), fill) >= contrast::readable);
    }

    void compositeMixesByAlpha() {
        const QColor half = contrast::composite(QColor::fromRgbF(0, 0, 0, 0.5F), Qt::white);
        QCOMPARE(half.alphaF(), 1.0f);
        QVERIFY(qAbs(half.redF() - 0.5) < 0.001);
        QCOMPARE(contrast::composite(QColor(Qt::red), Qt::white), QColor(Qt::red));
    }

    void shadingStopsAtTheFirstReadableShade() {
        const QColor fill(Qt::white);
        const QColor light(0x66, 0xcc, 0xff);
        const QColor shaded = contrast::shadedUntilReadable(light, fill);
        QVERIFY(contrast::ratio(shaded, fill) >= 3.0);
        QVERIFY(contrast::ratio(shaded, fill) < 3.2); // no darker than it needs to be
        QCOMPARE(contrast::shadedUntilReadable(QColor(Qt::darkBlue), fill), QColor(Qt::darkBlue));
    }

    // The focus ring is drawn just outside its control, on whatever the control stands on.
    void theFocusRingStandsOutFromWhatItIsDrawnOn_data() {
        QTest::addColumn<QColor>("background");
        const QColor window = SystemColors::windowBackground();
        QTest::newRow("card") << SystemColors::surface();
        QTest::newRow("popover") << SystemColors::popoverBackground();
        QTest::newRow("window") << window;
        QTest::newRow("form group") << contrast::composite(SystemColors::groupedFill(), window);
        QTest::newRow("segment track") << SystemColors::segmentTrack();
        QTest::newRow("status picker track") << contrast::composite(
            SystemColors::withOpacity(SystemColors::primary(), 0.06), SystemColors::surface());
    }
    void theFocusRingStandsOutFromWhatItIsDrawnOn() {
        QFETCH(QColor, background);
        QVERIFY2(
            contrast::ratio(SystemColors::focusRing(), background) >= contrast::readable,
            qPrintable(QString::number(contrast::ratio(SystemColors::focusRing(), background))));
    }
};

QTEST_GUILESS_MAIN(TestContrast)
#include "tst_contrast.moc"
