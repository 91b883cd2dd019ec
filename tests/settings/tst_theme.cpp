/*
 * Pins the themes to fixed values: their order, raw strings, labels and both accent colours. Qt
 * Test runs casesInOrder and colours once for each row added by the function of the same name
 * ending in _data, and QFETCH copies the columns of that row into locals. A new theme therefore
 * needs a row in both data functions to be covered. The last two tests check exact colour values
 * that the table tests compare only as fractions.
 */
#include "settings/AppTheme.h"

#include <QTest>

// Qt Test stores column values through the meta-type system, so ThemeColor is declared to it
// before it serves as a column.
Q_DECLARE_METATYPE(ThemeColor)

class TestTheme : public QObject {
    Q_OBJECT

private slots:
    void casesInOrder_data() {
        QTest::addColumn<AppTheme>("theme");
        // The ordinal is the position in allCases, counted from 0, so reordering the themes or
        // inserting one between them fails a row.
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("label");
        QTest::newRow("aurora") << AppTheme::aurora << 0 << u"aurora"_qs << u"Aurora"_qs;
        QTest::newRow("sunset") << AppTheme::sunset << 1 << u"sunset"_qs << u"Sunset"_qs;
        QTest::newRow("ocean") << AppTheme::ocean << 2 << u"ocean"_qs << u"Ocean"_qs;
        QTest::newRow("forest") << AppTheme::forest << 3 << u"forest"_qs << u"Forest"_qs;
        QTest::newRow("dusk") << AppTheme::dusk << 4 << u"dusk"_qs << u"Dusk"_qs;
        QTest::newRow("rose") << AppTheme::rose << 5 << u"rose"_qs << u"Rose"_qs;
        QTest::newRow("midnight") << AppTheme::midnight << 6 << u"midnight"_qs << u"Midnight"_qs;
    }
    void casesInOrder() {
        QFETCH(AppTheme, theme);
        QFETCH(int, ordinal);
        QFETCH(QString, raw);
        QFETCH(QString, label);
        QCOMPARE(allCases<AppTheme>().at(ordinal), theme);
        QCOMPARE(rawValue(theme), raw);
        // The fetched local called label hides the free function, so the leading :: is needed to
        // call it.
        QCOMPARE(::label(theme), label);
        QCOMPARE(fromRawValue<AppTheme>(raw), std::optional(theme));
        QCOMPARE(fromRawValue<AppTheme>(label), std::nullopt); // 'Aurora' builds no theme
    }

    // The components exactly as defined, and the colours QColor makes of them.
    void colours_data() {
        QTest::addColumn<AppTheme>("theme");
        QTest::addColumn<ThemeColor>("main");
        QTest::addColumn<ThemeColor>("second");
        QTest::newRow("aurora") << AppTheme::aurora
                                << ThemeColor{14 / 255.0, 165 / 255.0, 233 / 255.0}
                                << ThemeColor{139 / 255.0, 92 / 255.0, 246 / 255.0};
        QTest::newRow("sunset") << AppTheme::sunset << ThemeColor{1.0, 0.541, 0.298}
                                << ThemeColor{0.925, 0.251, 0.478};
        QTest::newRow("ocean") << AppTheme::ocean << ThemeColor{0.149, 0.776, 0.855}
                               << ThemeColor{0.086, 0.396, 0.753};
        QTest::newRow("forest") << AppTheme::forest << ThemeColor{0.612, 0.8, 0.396}
                                << ThemeColor{0.18, 0.49, 0.196};
        QTest::newRow("dusk") << AppTheme::dusk << ThemeColor{0.671, 0.278, 0.737}
                              << ThemeColor{0.224, 0.286, 0.671};
        QTest::newRow("rose") << AppTheme::rose << ThemeColor{0.957, 0.561, 0.694}
                              << ThemeColor{0.773, 0.157, 0.157};
        QTest::newRow("midnight") << AppTheme::midnight << ThemeColor{0.102, 0.137, 0.494}
                                  << ThemeColor{0.051, 0.278, 0.631};
    }
    void colours() {
        QFETCH(AppTheme, theme);
        QFETCH(ThemeColor, main);
        QFETCH(ThemeColor, second);
        QCOMPARE(accentComponents(theme), main);
        QCOMPARE(accentSecondaryComponents(theme), second);

        // A failed check returns from this lambda only: the failure is recorded and the second
        // colour is still checked.
        const auto check = [](const QColor &color, const ThemeColor &exact) {
            QVERIFY(color.isValid());
            QCOMPARE(color.spec(), QColor::Rgb);
            QCOMPARE(color.alphaF(), 1.0f);
            // QColor keeps 16 bits per component: each is the nearest step to the exact value.
            const double step = 1.0 / 65535;
            // Rounding to the nearest step is off by at most half a step: 0.541 * 65535 is
            // 35454.435, stored as 35454, which is 0.435 of a step away.
            QVERIFY(qAbs(color.redF() - exact.red) <= step / 2);
            QVERIFY(qAbs(color.greenF() - exact.green) <= step / 2);
            QVERIFY(qAbs(color.blueF() - exact.blue) <= step / 2);
            QCOMPARE(color, QColor::fromRgbF(exact.red, exact.green, exact.blue));
        };
        check(accent(theme), main);
        check(accentSecondary(theme), second);
    }

    void auroraIsExactlyItsEightBitColours() {
        // An 8-bit component n is widened to n * 257, and n / 255 * 65535 gives the same number:
        // 14 becomes 3598 either way. That is why the fractions and these integers can compare
        // equal.
        QCOMPARE(accent(AppTheme::aurora), QColor(14, 165, 233));
        QCOMPARE(accentSecondary(AppTheme::aurora), QColor(139, 92, 246));
    }

    void roseSecondHasEqualGreenAndBlue() {
        const QColor color = accentSecondary(AppTheme::rose);
        QCOMPARE(color.greenF(), color.blueF());
        // Both components are 0.157 in the table, which rounds to step 10289, so the stored 16-bit
        // values must match as well as the floats.
        QCOMPARE(color.rgba64().green(), color.rgba64().blue());
    }
};

QTEST_GUILESS_MAIN(TestTheme)
#include "tst_theme.moc"
