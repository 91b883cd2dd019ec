// The tray icon's glyph colour on the trays people have, the icon drawn in it, and the theme name
// that panels which recolour symbolic icons look up.

#include "app/TrayIcon.h"
#include "ui/Contrast.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using platform::TrayColors;

Q_DECLARE_METATYPE(std::optional<QColor>)

namespace {

const QColor dark(0x1d, 0x1d, 0x1f);

// The share of `image`'s pixels that are `colour` (fully opaque).
double shareOf(const QImage &image, const QColor &colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour.rgba() ? 1 : 0;
    }
    return double(count) / (image.width() * image.height());
}

} // namespace

class TrayIconTest : public QObject {
    Q_OBJECT

private slots:
    // Panels as desktops ship them, light and dark: the glyph reads on each.
    void readsOnThePanel_data() {
        QTest::addColumn<QColor>("panel");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("white") << QColor(Qt::white) << dark;
        QTest::newRow("light grey") << QColor(0xe8, 0xe8, 0xe8) << dark;
        QTest::newRow("light mid grey") << QColor(0x8a, 0x8a, 0x8a) << dark;
        QTest::newRow("dark mid grey") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white);
        QTest::newRow("dark grey") << QColor(0x30, 0x30, 0x30) << QColor(Qt::white);
        QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("navy") << QColor(0x1e, 0x3a, 0x5f) << QColor(Qt::white);
        QTest::newRow("translucent-looking blue") << QColor(0x3d, 0x8e, 0xd4) << dark;
        QTest::newRow("yellow") << QColor(0xf5, 0xc2, 0x11) << dark;
        QTest::newRow("crimson") << QColor(0xa0, 0x10, 0x30) << QColor(Qt::white);
    }
    void readsOnThePanel() {
        QFETCH(QColor, panel);
        QFETCH(QColor, expected);
        const QColor glyph = trayGlyphColor(TrayColors{std::nullopt, panel});
        QCOMPARE(glyph, expected);
        QVERIFY2(contrast::ratio(glyph, panel) >= contrast::readable,
                 qPrintable(QString::number(contrast::ratio(glyph, panel))));
    }

    void theTraysOwnColour_data() {
        QTest::addColumn<std::optional<QColor>>("foreground");
        QTest::addColumn<std::optional<QColor>>("background");
        QTest::addColumn<QColor>("expected");
        const QColor amber(0xff, 0xb0, 0x00);
        QTest::newRow("asked for, background unseen")
            << std::optional(amber) << std::optional<QColor>() << amber;
        QTest::newRow("asked for, reads on the background")
            << std::optional(amber) << std::optional(QColor(0x20, 0x20, 0x20)) << amber;
        // A tray that asks for white while it is light itself: the glyph must still be seen.
        QTest::newRow("asked for, unreadable on the background")
            << std::optional(QColor(Qt::white)) << std::optional(QColor(0xe8, 0xe8, 0xe8)) << dark;
        QTest::newRow("nothing known")
            << std::optional<QColor>() << std::optional<QColor>() << dark;
    }
    void theTraysOwnColour() {
        QFETCH(std::optional<QColor>, foreground);
        QFETCH(std::optional<QColor>, background);
        QFETCH(QColor, expected);
        QCOMPARE(trayGlyphColor(TrayColors{foreground, background}), expected);
    }

    // The glyph is drawn in the colour given at each tray size, as a shape and not a dot (at
    // 16 pixels its lines are one pixel wide).
    void theIconIsDrawnInTheGlyphColour_data() {
        QTest::addColumn<int>("side");
        for (const int side : {16, 22, 24, 30, 32, 48})
            QTest::addRow("%d pixels", side) << side;
    }
    void theIconIsDrawnInTheGlyphColour() {
        QFETCH(int, side);
        for (const QColor &glyph : {QColor(Qt::white), dark, QColor(0xff, 0xb0, 0x00)}) {
            const QImage image = trayIcon(glyph)
                                     .pixmap(QSize(side, side))
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(image.size(), QSize(side, side));
            const double share = shareOf(image, glyph);
            QVERIFY2(share >= 0.1, qPrintable(QString::number(share)));
            // Around the glyph the tray shows through.
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        }
    }

    // Where the icon theme holds the symbolic icon, the icon is named by it for the panels that
    // draw it themselves; where it does not, it carries no name a panel would look up in vain.
    void theThemeNameWhereTheThemeHoldsIt() {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QByteArray home = qgetenv("XDG_DATA_HOME");
        const QByteArray dirs = qgetenv("XDG_DATA_DIRS");
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_DATA_HOME", home);
            qputenv("XDG_DATA_DIRS", dirs);
        });
        qputenv("XDG_DATA_HOME", data.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_DATA_DIRS", data.filePath(QStringLiteral("system")).toUtf8());
        QCOMPARE(trayIcon(dark).name(), QString());

        const QString apps = data.filePath(QStringLiteral("system/icons/hicolor/scalable/apps"));
        QVERIFY(QDir().mkpath(apps));
        QVERIFY(QFile::copy(QStringLiteral(LEDEBOARD_SYMBOLIC_ICON),
                            apps + QLatin1Char('/') + trayIconThemeName + QStringLiteral(".svg")));
        QCOMPARE(trayIcon(dark).name(), trayIconThemeName);
    }
};

QTEST_MAIN(TrayIconTest)
#include "tst_tray_icon.moc"
