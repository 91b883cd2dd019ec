// What a tray tells of its colours: the _NET_SYSTEM_TRAY_COLORS property as panels set it, and
// the tray's background read from its pixels around an icon.

#include "platform/desktop/TrayColors.h"

#include <QPainter>
#include <QTest>

#include <optional>
#include <vector>

using platform::backgroundAround;
using platform::trayForegroundOf;

// Two functions are tested on input made by hand, with no panel running: trayForegroundOf on lists
// of colour components, backgroundAround on a painted strip and the icon's rectangle in it. The
// data functions pair each input with an optional colour, empty where none can be told, and the
// test functions compare first whether there is a colour and then its RGB value.
Q_DECLARE_METATYPE(std::optional<QColor>)
Q_DECLARE_METATYPE(std::vector<std::uint32_t>)

namespace {

// The same colour four times over (normal, error, warning, success), as most panels set it.
std::vector<std::uint32_t> fourTimes(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    std::vector<std::uint32_t> property;
    // Four triples make 12 values, the fewest that give a colour in the rows below.
    for (int i = 0; i < 4; ++i)
        property.insert(property.end(), {red, green, blue});
    return property;
}

// A tray strip `size` in `background`, with a border along its top edge, and a 24-pixel icon at
// `icon` painted in `glyph`.
QImage strip(const QSize &size, const QColor &background, const QRect &icon, const QColor &glyph) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    // The border is a third colour that must not be taken for the background. In the 30 x 30 strip
    // with a 28 x 28 icon, 900 - 784 = 116 pixels lie outside the icon: 30 of border and 86 of
    // background.
    painter.fillRect(QRect(0, 0, size.width(), 1), QColor(0x70, 0x70, 0x70));
    painter.fillRect(icon, glyph);
    return image;
}

} // namespace

class TrayColorsTest : public QObject {
    Q_OBJECT

private slots:
    void foregroundOfTheProperty_data() {
        QTest::addColumn<std::vector<std::uint32_t>>("property");
        QTest::addColumn<std::optional<QColor>>("expected");
        QTest::newRow("white") << fourTimes(65535, 65535, 65535)
                               << std::optional(QColor(Qt::white));
        // An 8-bit component doubled is itself times 257, so 0xb0b0 comes back as 0xb0.
        QTest::newRow("amber, 8-bit components doubled")
            << fourTimes(0xffff, 0xb0b0, 0x0000) << std::optional(QColor(0xff, 0xb0, 0x00));
        // Only the first triple counts: 0x2e2e, 0x3434, 0x3636 give 2e, 34, 36.
        std::vector<std::uint32_t> distinct = {0x2e2e, 0x3434, 0x3636, 0xcccc, 0,      0,
                                               0xf5f5, 0x7979, 0,      0x4e4e, 0x9a9a, 0x0606};
        QTest::newRow("the normal colour of four distinct ones")
            << distinct << std::optional(QColor(0x2e, 0x34, 0x36));
        std::vector<std::uint32_t> longer = fourTimes(0, 0, 0);
        longer.push_back(12345);
        QTest::newRow("longer than twelve") << longer << std::optional(QColor(Qt::black));
        std::vector<std::uint32_t> shorter = fourTimes(0, 0, 0);
        // Eleven values: the first triple is still whole, yet no colour is given.
        shorter.pop_back();
        QTest::newRow("shorter than twelve") << shorter << std::optional<QColor>();
        QTest::newRow("empty") << std::vector<std::uint32_t>{} << std::optional<QColor>();
        // 0x10000 is one more than the largest 16-bit component, 65535.
        QTest::newRow("a component beyond 16 bits")
            << fourTimes(0x10000, 0, 0) << std::optional<QColor>();
    }
    void foregroundOfTheProperty() {
        QFETCH(std::vector<std::uint32_t>, property);
        QFETCH(std::optional<QColor>, expected);
        const std::optional<QColor> colour = trayForegroundOf(property);
        // QCOMPARE leaves the function on a mismatch, so `colour` is dereferenced below only when
        // it holds a value.
        QCOMPARE(colour.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(colour->rgb(), expected->rgb());
    }

    void backgroundAroundTheIcon_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<std::optional<QColor>>("expected");
        const QRect icon(40, 4, 24, 24);
        const QColor dark(0x20, 0x20, 0x20);
        const QColor light(0xe8, 0xe8, 0xe8);
        QTest::newRow("dark strip, white icon")
            << strip(QSize(100, 32), dark, icon, Qt::white) << icon << std::optional(dark);
        QTest::newRow("light strip, dark icon")
            << strip(QSize(100, 32), light, icon, QColor(0x1d, 0x1d, 0x1f)) << icon
            << std::optional(light);
        // The icon's own pixels outnumber the tray's in the image: they do not count.
        QTest::newRow("the icon fills most of the image")
            << strip(QSize(30, 30), light, QRect(1, 1, 28, 28), Qt::black) << QRect(1, 1, 28, 28)
            << std::optional(light);
        QImage neighbours = strip(QSize(100, 32), dark, icon, Qt::white);
        // The temporary painter ends with this statement, before the image is copied into the row.
        // The red icon covers 576 pixels, against 3200 - 2 * 576 - 100 = 1948 of dark background.
        QPainter(&neighbours).fillRect(QRect(66, 4, 24, 24), QColor(Qt::red));
        QTest::newRow("a neighbouring icon") << neighbours << icon << std::optional(dark);
        // The icon covers the whole image, border included, so no pixel is left to read.
        QTest::newRow("nothing but the icon")
            << strip(QSize(24, 24), dark, QRect(0, 0, 24, 24), Qt::white) << QRect(0, 0, 24, 24)
            << std::optional<QColor>();
    }
    void backgroundAroundTheIcon() {
        QFETCH(QImage, image);
        QFETCH(QRect, icon);
        QFETCH(std::optional<QColor>, expected);
        const std::optional<QColor> colour = backgroundAround(image, icon);
        QCOMPARE(colour.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(colour->rgb(), expected->rgb());
    }
};

// Filling rectangles in a QImage needs no window system, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TrayColorsTest)
#include "tst_tray_colors.moc"
