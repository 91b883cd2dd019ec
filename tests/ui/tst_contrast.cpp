// Luminance and contrast as WCAG defines them, and the choice of a text colour that reads.

#include "platform/UserDefaults.h"
#include "settings/AppSettings.h"
#include "settings/AppTheme.h"
#include "ui/Contrast.h"
#include "ui/SystemColors.h"

#include <QScopeGuard>
#include <QTest>

#include <map>

// Makes the theme a type QVariant can hold, which addColumn and QFETCH need to carry it through a
// data table.
Q_DECLARE_METATYPE(AppTheme)

namespace {

// User defaults that hold nothing and keep nothing.
class NoDefaults final : public platform::UserDefaults {
public:
    // Reads find nothing and writes are dropped, so a theme set for one data row cannot reach the
    // settings of the next.
    std::optional<QString> text(const QString &) const override { return std::nullopt; }
    void setText(const QString &, const QString &) override {}
    std::optional<QByteArray> data(const QString &) const override { return std::nullopt; }
    void setData(const QString &, const QByteArray &) override {}
};

// A text colour and what it is drawn on, both as the views paint them (a translucent text or
// fill composited over what lies below it).
struct TextPair {
    QString what;
    QColor text;
    QColor background;
};

// Every pair of small text (under 18 pixels) and its background in the views, for one theme in
// the current appearance.
QList<TextPair> smallTextPairs(const AppSettings &settings) {
    using S = SystemColors;
    // These colours come from the palette that SystemColors holds at this moment, not from
    // `settings`. The caller must therefore choose the appearance before asking for the pairs.
    const QColor surface = S::surface();
    const QColor window = S::windowBackground();
    // Backgrounds are flattened to the colour that ends up on screen, since a contrast ratio needs
    // two solid colours.
    const QColor grouped = contrast::composite(S::groupedFill(), window);
    const QColor dashboardEnd =
        contrast::composite(S::withOpacity(settings.accentColor(), 0.06), surface);
    const QColor searchField = contrast::composite(S::withOpacity(S::primary(), 0.06), surface);
    const QColor notice = contrast::composite(S::noticeBackground(), surface);
    const auto over = [](const QColor &text, const QColor &background) {
        return contrast::composite(text, background);
    };
    // The seven backgrounds below give two pairs each and six more follow: 7 × 2 + 6 = 20, the
    // least number the test accepts. The map is keyed by name, so two backgrounds under one name
    // would leave only one of them.
    QList<TextPair> pairs;
    for (const auto &[name, background] :
         std::map<QString, QColor>{{"card", surface},
                                   {"popover", S::popoverBackground()},
                                   {"window", window},
                                   {"form group", grouped},
                                   {"dashboard, tinted end", dashboardEnd},
                                   {"search field", searchField},
                                   {"segment track", S::segmentTrack()}}) {
        // The text is mixed with each background in turn, because a translucent colour looks
        // different on each of them.
        pairs << TextPair{"secondary on " + name, over(S::secondary(), background), background};
        pairs << TextPair{"primary on " + name, over(S::primary(), background), background};
    }
    pairs << TextPair{"label on window", S::label(), window};
    pairs << TextPair{"label on form group", S::label(), grouped};
    pairs << TextPair{"beat chip", settings.chipText(), settings.chipFill()};
    pairs << TextPair{"chosen status tab", settings.textOnAccent(), settings.accentColor()};
    pairs << TextPair{"prominent button", S::textOn(S::controlAccent()), S::controlAccent()};
    pairs << TextPair{"notice line", S::noticeText(), notice};
    return pairs;
}

} // namespace

// Qt Test calls a slot's _data function first and then the slot once per row. The slots share the
// static palette of SystemColors, so each one that turns it dark must leave it light for those
// that follow.
class TestContrast : public QObject {
    Q_OBJECT

private slots:
    void ratios_data() {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("expected");
        // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21. The
        // next row swaps the two, as the order must not matter.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same colour") << QColor(0x33, 0x66, 0x99) << QColor(0x33, 0x66, 0x99) << 1.0;
        // Published reference figures: #777 on white is 4.48, pure blue on white 8.59.
        QTest::newRow("grey 77") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        // Pure blue has luminance 0.0722, which gives 1.05 / 0.1222 = 8.59.
        QTest::newRow("blue") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
    }
    void ratios() {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, expected);
        // The expected figures are rounded to two decimals, hence the tolerance.
        QVERIFY2(qAbs(contrast::ratio(first, second) - expected) < 0.01,
                 qPrintable(QString::number(contrast::ratio(first, second))));
    }

    void textOnPicksTheReadableOne_data() {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("expected");
        // White on yellow would reach only about 1.07:1, so the dark label colour is expected; on
        // navy white reaches about 16:1.
        QTest::newRow("yellow") << QColor(Qt::yellow) << SystemColors::label();
        QTest::newRow("white") << QColor(Qt::white) << SystemColors::label();
        QTest::newRow("navy") << QColor(0, 0, 128) << QColor(Qt::white);
        QTest::newRow("system accent") << SystemColors::controlAccent() << QColor(Qt::white);
        QTest::newRow("light yellow-green") << QColor(0x9c, 0xcc, 0x65) << SystemColors::ink();
    }
    void textOnPicksTheReadableOne() {
        QFETCH(QColor, fill);
        QFETCH(QColor, expected);
        QCOMPARE(SystemColors::textOn(fill), expected);
        // Checked apart from the expected colour, so that a palette change which alters both sides
        // of the comparison above still has to give a readable text.
        QVERIFY(contrast::ratio(SystemColors::textOn(fill), fill) >= contrast::readable);
    }

    void compositeMixesByAlpha() {
        // Half of black and half of white give 0.5 × 0 + 0.5 × 1 = 0.5 in each channel, and the
        // result is opaque. The tolerance allows for the rounding of QColor's stored channels. An
        // opaque colour on top must come back unchanged.
        const QColor half = contrast::composite(QColor::fromRgbF(0, 0, 0, 0.5F), Qt::white);
        QCOMPARE(half.alphaF(), 1.0f);
        QVERIFY(qAbs(half.redF() - 0.5) < 0.001);
        QCOMPARE(contrast::composite(QColor(Qt::red), Qt::white), QColor(Qt::red));
    }

    void shadingStopsAtTheFirstReadableShade() {
        const QColor fill(Qt::white);
        // This blue starts at about 1.8:1 on white, so it has to be darkened. The two bounds below
        // hold the result between 3.0 and 3.2, which a shade that overshoots would fail.
        const QColor light(0x66, 0xcc, 0xff);
        const QColor shaded = contrast::shadedUntilReadable(light, fill);
        QVERIFY(contrast::ratio(shaded, fill) >= 3.0);
        QVERIFY(contrast::ratio(shaded, fill) < 3.2); // no darker than it needs to be
        // Dark blue already stands at about 16:1 on white and must not be changed.
        QCOMPARE(contrast::shadedUntilReadable(QColor(Qt::darkBlue), fill), QColor(Qt::darkBlue));
    }

    // Every small text reads at 4.5:1 on what is behind it, in all seven themes, in the light
    // appearance and in the dark one.
    void smallTextReadsInEveryThemeAndAppearance_data() {
        QTest::addColumn<AppTheme>("theme");
        QTest::addColumn<bool>("dark");
        // One row for each theme in each appearance, the light rows first; seven themes make 14
        // rows.
        for (const bool dark : {false, true}) {
            for (const AppTheme theme : allCases<AppTheme>())
                QTest::addRow("%s, %s", qPrintable(label(theme)), dark ? "dark" : "light")
                    << theme << dark;
        }
    }
    void smallTextReadsInEveryThemeAndAppearance() {
        QFETCH(AppTheme, theme);
        QFETCH(bool, dark);
        NoDefaults defaults;
        AppSettings settings(defaults);
        // The palette outlives this function, and a failed check returns early. The guard restores
        // the light one on every way out, so a dark row does not colour the tests after it.
        const auto light = qScopeGuard([] { SystemColors::setDark(false); });
        settings.setTheme(theme);
        // Following the desktop lets the preference set next decide the appearance. The two
        // comparisons then make sure that it reached both the settings and the shared palette,
        // from which the pairs are read.
        settings.setAppearance(AppAppearance::followDesktop);
        settings.setDesktopPrefersDark(dark);
        QCOMPARE(settings.isDark(), dark);
        QCOMPARE(SystemColors::isDark(), dark);
        QStringList failures;
        const QList<TextPair> pairs = smallTextPairs(settings);
        // Keeps the test from passing because the list of pairs has shrunk.
        QVERIFY(pairs.size() >= 20);
        for (const TextPair &pair : pairs) {
            const double ratio = contrast::ratio(pair.text, pair.background);
            // Failures are collected instead of ending the row at the first, so one run names
            // every pair that is too faint, with its ratio to two decimals.
            if (ratio < contrast::smallText)
                failures << QStringLiteral("%1: %2").arg(pair.what).arg(ratio, 0, 'f', 2);
        }
        QCOMPARE(failures, QStringList());
    }

    // The dark appearance's palette is its own: dark surfaces under light text.
    void theDarkPaletteIsDark() {
        const auto light = qScopeGuard([] { SystemColors::setDark(false); });
        // Taken while the palette is still light, to compare with after the switch and again after
        // the return.
        const QColor lightSurface = SystemColors::surface();
        SystemColors::setDark(true);
        QVERIFY(SystemColors::surface() != lightSurface);
        // With a surface below 0.05 and a label above 0.8, the label's contrast on it is more than
        // 0.85 / 0.10 = 8.5.
        QVERIFY(contrast::relativeLuminance(SystemColors::surface()) < 0.05);
        QVERIFY(contrast::relativeLuminance(SystemColors::windowBackground()) < 0.05);
        QVERIFY(contrast::relativeLuminance(SystemColors::label()) > 0.8);
        // The palette for the controls has to follow the switch as well: its base is checked in
        // the dark here, its text in the light below.
        QCOMPARE(SystemColors::controlsPalette().color(QPalette::Base), SystemColors::surface());
        for (const QColor &background :
             {SystemColors::surface(), SystemColors::windowBackground(),
              SystemColors::popoverBackground(), SystemColors::segmentTrack()})
            QVERIFY(contrast::ratio(SystemColors::focusRing(), background) >= contrast::readable);
        // Switching back is part of the test: the light colours must return exactly. The guard
        // above still matters when a check before this line fails.
        SystemColors::setDark(false);
        QCOMPARE(SystemColors::surface(), lightSurface);
        QCOMPARE(SystemColors::controlsPalette().color(QPalette::Text), SystemColors::label());
    }

    // The focus ring is drawn just outside its control, on whatever the control stands on.
    void theFocusRingStandsOutFromWhatItIsDrawnOn_data() {
        QTest::addColumn<QColor>("background");
        // The rows hold the colours of the palette in force when the table is built, which is
        // meant to be the light one.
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
        // Fails when an earlier slot left the palette dark, since the ring would then be measured
        // for the wrong appearance. The dark ring is checked in theDarkPaletteIsDark.
        QVERIFY(!SystemColors::isDark());
        QVERIFY2(
            contrast::ratio(SystemColors::focusRing(), background) >= contrast::readable,
            qPrintable(QString::number(contrast::ratio(SystemColors::focusRing(), background))));
    }
};

// Colours and palettes need no window, so the test runs with a QCoreApplication and without a
// display. The moc file is included because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestContrast)
#include "tst_contrast.moc"
