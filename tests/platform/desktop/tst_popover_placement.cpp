// Where the tray popover opens, on screens described as a person sets them up: a physical size,
// a scale factor and a panel on one edge. The placement works in logical coordinates, as Qt
// reports them (a 1280 x 800 screen at scale 2 is 640 x 400).

#include "platform/desktop/PopoverPlacement.h"

#include <QTest>

#include <optional>

using platform::PopoverAnchor;
using platform::popoverGeometry;

Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {

constexpr QSize preferred(420, 640);
constexpr QSize minimum(320, 320);
// A panel 48 physical pixels thick, with icons as large as it is thick.
constexpr int panel = 48;

QRect logical(const QRect &physical, int scale) {
    return QRect(physical.topLeft() / scale, physical.size() / scale);
}

// The free area of `screen` (physical) with the panel on `edge` ("none" for a hidden panel).
QRect availableOf(const QRect &screen, const QString &edge) {
    if (edge == u"top")
        return screen.adjusted(0, panel, 0, 0);
    if (edge == u"bottom")
        return screen.adjusted(0, 0, 0, -panel);
    if (edge == u"left")
        return screen.adjusted(panel, 0, 0, 0);
    if (edge == u"right")
        return screen.adjusted(0, 0, -panel, 0);
    return screen;
}

} // namespace

class PopoverPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
};

void PopoverPlacementTest::placement_data() {
    QTest::addColumn<QRect>("screen"); // physical
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("panelEdge");
    QTest::addColumn<QRect>("icon");                    // physical; invalid when unknown
    QTest::addColumn<std::optional<QPoint>>("pointer"); // physical
    QTest::addColumn<QRect>("expected");                // logical

    const QRect small(0, 0, 1280, 800);
    const QRect large(0, 0, 1280, 1024);
    const std::optional<QPoint> noPointer;

    // A 640 x 400 logical screen: 420 x 640 does not fit in height and is shrunk to the free
    // height inside the margins.
    QTest::newRow("scale 2, top panel, icon at the right")
        << small << 2 << "top" << QRect(1200, 0, 48, 48) << noPointer << QRect(212, 32, 420, 360);
    QTest::newRow("scale 2, bottom panel, icon at the left")
        << small << 2 << "bottom" << QRect(32, 752, 48, 48) << noPointer << QRect(8, 8, 420, 360);
    QTest::newRow("scale 2, left panel, icon in the middle")
        << small << 2 << "left" << QRect(0, 200, 48, 48) << noPointer << QRect(32, 8, 420, 384);
    QTest::newRow("scale 2, right panel, icon low down")
        << small << 2 << "right" << QRect(1232, 600, 48, 48) << noPointer
        << QRect(188, 8, 420, 384);
    QTest::newRow("scale 2, the icon wins over the pointer")
        << small << 2 << "top" << QRect(1200, 0, 48, 48) << std::optional<QPoint>(QPoint(0, 799))
        << QRect(212, 32, 420, 360);

    // No icon geometry (StatusNotifierItem hosts): next to the click.
    QTest::newRow("scale 2, no icon, pointer top-left")
        << small << 2 << "top" << QRect() << std::optional<QPoint>(QPoint(0, 0))
        << QRect(8, 32, 420, 360);
    QTest::newRow("scale 2, no icon, pointer top-right")
        << small << 2 << "top" << QRect() << std::optional<QPoint>(QPoint(1279, 0))
        << QRect(212, 32, 420, 360);
    QTest::newRow("scale 2, no icon, pointer bottom-left")
        << small << 2 << "bottom" << QRect() << std::optional<QPoint>(QPoint(0, 799))
        << QRect(8, 8, 420, 360);
    QTest::newRow("scale 2, no icon, pointer bottom-right")
        << small << 2 << "bottom" << QRect() << std::optional<QPoint>(QPoint(1279, 799))
        << QRect(212, 8, 420, 360);
    QTest::newRow("scale 2, no icon, pointer on a left panel")
        << small << 2 << "left" << QRect() << std::optional<QPoint>(QPoint(10, 400))
        << QRect(32, 8, 420, 384);
    QTest::newRow("scale 2, no icon, no pointer: top-right")
        << small << 2 << "top" << QRect() << noPointer << QRect(212, 32, 420, 360);
    QTest::newRow("scale 2, no icon, no pointer, bottom panel: top-right")
        << small << 2 << "bottom" << QRect() << noPointer << QRect(212, 8, 420, 360);

    // At scale 1 the popover keeps its size and hangs centred under or over the icon.
    QTest::newRow("scale 1, top panel, icon in the middle")
        << large << 1 << "top" << QRect(600, 0, 48, 48) << noPointer << QRect(413, 56, 420, 640);
    QTest::newRow("scale 1, bottom panel, pointer in the middle")
        << large << 1 << "bottom" << QRect() << std::optional<QPoint>(QPoint(640, 1000))
        << QRect(430, 328, 420, 640);
    QTest::newRow("scale 1, a second screen to the right")
        << QRect(1280, 0, 1280, 1024) << 1 << "top" << QRect(1880, 0, 48, 48) << noPointer
        << QRect(1693, 56, 420, 640);

    // Smaller than the minimum even without margins: the minimum, from the top-left corner.
    QTest::newRow("scale 3, 900 x 900, smaller than the minimum")
        << QRect(0, 0, 900, 900) << 3 << "none" << QRect(840, 0, 48, 48) << noPointer
        << QRect(0, 0, 320, 320);
}

void PopoverPlacementTest::placement() {
    QFETCH(QRect, screen);
    QFETCH(int, scale);
    QFETCH(QString, panelEdge);
    QFETCH(QRect, icon);
    QFETCH(std::optional<QPoint>, pointer);
    QFETCH(QRect, expected);

    PopoverAnchor anchor;
    anchor.screen = logical(screen, scale);
    anchor.available = logical(availableOf(screen, panelEdge), scale);
    anchor.icon = icon.isValid() ? logical(icon, scale) : QRect();
    if (pointer)
        anchor.pointer = *pointer / scale;

    const QRect placed = popoverGeometry(preferred, minimum, anchor);
    QCOMPARE(placed, expected);
    QVERIFY(placed.width() >= minimum.width() && placed.height() >= minimum.height());
    if (anchor.available.width() >= minimum.width() &&
        anchor.available.height() >= minimum.height())
        QVERIFY2(anchor.available.contains(placed), "the popover leaves the free area");
}

QTEST_APPLESS_MAIN(PopoverPlacementTest)
#include "tst_popover_placement.moc"
