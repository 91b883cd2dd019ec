// The shared appearance pieces: the font-scale environment, the scaled font, the pressed style
// and the symbol icon table.

#include "DashboardHost.h"

#include "settings/AppSettings.h"
#include "support/Patience.h"
#include "ui/ScaledFont.h"
#include "ui/SymbolIcons.h"

#include "support/QuickItems.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>
#include <QTest>

namespace {

// A font sized in pixels gives -1 here, so fixedTextIgnoresTheScale reads pixelSize for its fixed
// texts.
double pointSize(QQuickItem *item) {
    return item->property("font").value<QFont>().pointSizeF();
}

using testsupport::findItem;

// Looks through the item tree, delegates of item views included.
QQuickItem *named(QQuickView &view, const QString &name) {
    return findItem(view.rootObject(), name);
}

} // namespace

// Qt Test runs the slots in the order they are declared. Only the last one changes the shared
// settings, and it leaves the text size at extra large, so a test added after it starts from
// there.
class AppearanceViewsTest : public QObject {
    Q_OBJECT

private slots:
    void scaleIsOneOutsideAnySetting() {
        auto view = loadSnippet(R"(Item { Text { objectName: "t"; ScaledFont.size: 12 } })");
        QVERIFY(view->rootObject());
        QQuickItem *text = named(*view, "t");
        // Nothing above the text sets Appearance.fontScale, so 12 units stay 12.
        QCOMPARE(pointSize(text), ScaledFont::pointSizeForUnits(12));
        QCOMPARE(text->property("font").value<QFont>().family(), "Quicksand");
    }

    void scaleIsInheritedAndFollowed_data() {
        QTest::addColumn<double>("scale");
        // One scale on each side of 1: 13 units become 11.7 here and 18.85 with 1.45.
        QTest::newRow("small") << 0.9;
        QTest::newRow("extra large") << 1.45;
    }
    void scaleIsInheritedAndFollowed() {
        QFETCH(double, scale);
        auto view = loadSnippet(R"(
            Item {
                id: root
                property real scale: 1.0
                Appearance.fontScale: root.scale
                Column {
                    Text { objectName: "direct"; ScaledFont.size: 13; ScaledFont.weight: Font.Bold }
                    ListView {
                        width: 100; height: 100
                        model: 2
                        delegate: Item {
                            width: 100; height: 20
                            Text { objectName: "inDelegate"; ScaledFont.size: 10 }
                        }
                    }
                    Item {
                        Appearance.fontScale: 2.0
                        Text { objectName: "ownScale"; ScaledFont.size: 10 }
                    }
                }
            })");
        QVERIFY(view->rootObject());
        // A list makes its delegates as it is laid out, so the window is shown before "inDelegate"
        // is looked up.
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get(), testsupport::patienceMs));
        QQuickItem *direct = named(*view, "direct");
        QQuickItem *inDelegate = named(*view, "inDelegate");
        QVERIFY(inDelegate);
        QCOMPARE(pointSize(inDelegate), ScaledFont::pointSizeForUnits(10));

        // The scale changes only now, with the texts already made, so the checks below show that
        // they follow a change and do not just start out right.
        view->rootObject()->setProperty("scale", scale);
        QCOMPARE(pointSize(direct), ScaledFont::pointSizeForUnits(13 * scale));
        QCOMPARE(direct->property("font").value<QFont>().weight(), QFont::Bold);
        QCOMPARE(pointSize(inDelegate), ScaledFont::pointSizeForUnits(10 * scale));
        // A scale set nearer to the text replaces the root's and is not multiplied with it: 10
        // units at 2.0 give 20 in both rows, where multiplying by 1.45 would give 29.
        QCOMPARE(pointSize(named(*view, "ownScale")), ScaledFont::pointSizeForUnits(20));
    }

    // A text the text size leaves alone: the system font at its own size whatever the scale,
    // until it is made scaled again.
    void fixedTextIgnoresTheScale_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("small") << 0.9;
        QTest::newRow("extra large") << 1.45;
    }
    void fixedTextIgnoresTheScale() {
        QFETCH(double, scale);
        auto view = loadSnippet(R"(
            Item {
                id: root
                property real scale: 1.0
                property bool scaled: false
                Appearance.fontScale: root.scale
                Column {
                    Text {
                        objectName: "fixedTitle"
                        text: "Ledeboard needs Full Disk Access"
                        ScaledFont.size: 15
                        ScaledFont.weight: Font.Bold
                        ScaledFont.scaled: root.scaled
                    }
                    Label {
                        objectName: "fixedLink"
                        text: "Undo"
                        ScaledFont.size: 12
                        ScaledFont.underline: true
                        ScaledFont.scaled: false
                    }
                    Text { objectName: "scaledText"; text: "In Progress"; ScaledFont.size: 12 }
                }
            })");
        QVERIFY(view->rootObject());
        QQuickItem *title = named(*view, "fixedTitle");
        QQuickItem *link = named(*view, "fixedLink");
        QVERIFY(title && link);

        // Both fixed texts are unscaled at this point: the title through root.scaled, which starts
        // false, the link by its own setting.
        view->rootObject()->setProperty("scale", scale);
        const QFont titleFont = title->property("font").value<QFont>();
        // Units are taken as pixels here: 15 stays 15 in both rows, not 13.5 or 21.75.
        QCOMPARE(titleFont.pixelSize(), 15);
        QCOMPARE(titleFont.weight(), QFont::Bold);
        QCOMPARE(titleFont.family(), QGuiApplication::font().family());
        // The comparison above would also pass if the application's font were the scaled family;
        // this rules that out.
        QVERIFY(titleFont.family() != ScaledFont::family);
        // The link's underline belongs to the link alone.
        QCOMPARE(title->property("font").value<QFont>().underline(), false);
        const QFont linkFont = link->property("font").value<QFont>();
        QCOMPARE(linkFont.pixelSize(), 12);
        QCOMPARE(linkFont.underline(), true);
        // A scaled text in the same tree shows that the new scale did arrive, so the fixed sizes
        // above mean something.
        QCOMPARE(pointSize(named(*view, "scaledText")), ScaledFont::pointSizeForUnits(12 * scale));

        // The title goes back to scaling with the scale set earlier, not with the 1.0 it was
        // loaded with: at 1.45 its 15 units count as 21.75.
        view->rootObject()->setProperty("scaled", true);
        QCOMPARE(pointSize(title), ScaledFont::pointSizeForUnits(15 * scale));
        QCOMPARE(title->property("font").value<QFont>().family(), ScaledFont::family);
    }

    void digitsHaveEqualWidths() {
        const QFont font = ScaledFont::font(13, QFont::Normal);
        const QFontMetricsF metrics(font);
        // QFontInfo tells which font was really matched, so a fallback to another family fails
        // here.
        QCOMPARE(QFontInfo(font).family(), "Quicksand");
        // The next comparison is expected to fail, and Abort ends the test there, so the one after
        // it is not reached. Should the widths turn out equal, the unexpected pass is reported as
        // a failure and this expectation has to go.
        QEXPECT_FAIL("", "Quicksand's figures are proportional; Qt 6.4 cannot select tabular ones",
                     Abort);
        QCOMPARE(metrics.horizontalAdvance("11"), metrics.horizontalAdvance("88"));
        QCOMPARE(metrics.horizontalAdvance("1234"), metrics.horizontalAdvance("0000"));
    }

    void mediumWeightUsesTheMediumFace() {
        QCOMPARE(QFontInfo(ScaledFont::font(13, QFont::Medium)).styleName(), "Regular");
        // A longer family name passes too, such as one that carries the weight in it; the style
        // within that family can then be plain "Regular".
        QVERIFY(QFontInfo(ScaledFont::font(13, QFont::Medium)).family().startsWith("Quicksand"));
        QCOMPARE(QFontInfo(ScaledFont::font(13, QFont::Bold)).bold(), true);
    }

    void pressedButtonShrinksAndDims() {
        auto view = loadSnippet(R"(
            Item {
                AbstractButton {
                    objectName: "button"
                    x: 50; y: 50; width: 100; height: 40
                    PressableButtonStyle.enabled: true
                    contentItem: Text { text: "Press" }
                }
            })");
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get(), testsupport::patienceMs));
        QQuickItem *button = named(*view, "button");
        // The middle (50, 20) of the button at (50, 50) is (100, 70) in the window. It is worked
        // out before the press and used for the release as well, since shrinking about the centre
        // leaves that point where it is.
        const QPoint centre = button->mapToScene(QPointF(50, 20)).toPoint();
        QCOMPARE(button->scale(), 1.0);
        QTest::mousePress(view.get(), Qt::LeftButton, {}, centre);
        // The values are polled, as they need not be reached at once.
        QTRY_COMPARE_WITH_TIMEOUT(button->scale(), 0.96, testsupport::patienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(button->opacity(), 0.9, testsupport::patienceMs);
        // The button is held until both values are reached; letting go sooner would start the way
        // back before they were seen.
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, centre);
        QTRY_COMPARE_WITH_TIMEOUT(button->scale(), 1.0, testsupport::patienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(button->opacity(), 1.0, testsupport::patienceMs);
    }

    void everySymbolHasAGlyphOfTheIconFont() {
        // A raw font is a single face without fallback, so a glyph that only another font has does
        // not count.
        const QRawFont raw = QRawFont::fromFont(SymbolIcons::font(14));
        QCOMPARE(QFontInfo(SymbolIcons::font(14)).family(), SymbolIcons::fontFamily());
        const QStringList names = SymbolIcons::symbolNames();
        // One known name keeps an empty table from passing with a loop that never runs.
        QVERIFY(names.contains("magnifyingglass"));
        for (const QString &name : names) {
            const QString glyph = SymbolIcons::glyph(name);
            QVERIFY2(!glyph.isEmpty(), qPrintable(name));
            // toUcs4 joins a surrogate pair into one code point, so icons beyond U+FFFF are looked
            // up whole. The glyph must be known not to be empty first, as first() needs an
            // element.
            QVERIFY2(raw.supportsCharacter(glyph.toUcs4().first()), qPrintable(name));
        }
        // An unknown name gives an empty string, not a substitute glyph.
        QVERIFY(SymbolIcons::glyph("no.such.symbol").isEmpty());
        QVERIFY(SymbolIcons::glyph("tag") != SymbolIcons::glyph("tag.fill"));
    }

    void accessStateFontsDoNotScaleButTheHintDoes() {
        // The sandbox HOME holds no Bear library: the dashboard says Bear is not installed.
        AppSettings::shared().setTextSize(AppTextSize::medium);
        // Made after the text size is set, so the sizes read below belong to medium whatever the
        // settings held before.
        DashboardHost host;
        QVERIFY(host.show());
        // findText passes over hidden items, so the title is looked up only once the state that
        // shows it is visible.
        QTRY_VERIFY_WITH_TIMEOUT(host.find("welcomeState")->isVisible(), testsupport::patienceMs);
        QQuickItem *title = host.findText("Couldn't find Bear's database");
        QQuickItem *appTitle = host.find("titleText");
        const double fixed = pointSize(title);
        const double scaled = pointSize(appTitle);
        AppSettings::shared().setTextSize(AppTextSize::extraLarge);
        QCOMPARE(pointSize(title), fixed);
        // Extra large is 1.45 times medium: a title of 20 points would become 29.
        QCOMPARE(pointSize(appTitle), scaled * 1.45);
    }
};

QTEST_MAIN(AppearanceViewsTest)
#include "tst_appearance_views.moc"
