/*
 * Works out tray colours from raw data: the foreground from the numbers of a window property, the
 * background by counting the pixels around the icon. Both functions depend on their arguments
 * alone and return nothing when the data gives no answer.
 */
#include "platform/desktop/TrayColors.h"

#include <QHash>

namespace platform {

std::optional<QColor> trayForegroundOf(const std::vector<std::uint32_t> &property) {
    constexpr std::size_t components = 12;
    constexpr std::uint32_t largest = 0xffff;
    if (property.size() < components)
        return std::nullopt;
    // All twelve components are checked although three are used, so one bad value, say 0x10000 in
    // the last place, rejects the whole property.
    for (std::size_t i = 0; i < components; ++i) {
        if (property[i] > largest)
            return std::nullopt;
    }
    return QColor::fromRgba64(static_cast<quint16>(property[0]), static_cast<quint16>(property[1]),
                              static_cast<quint16>(property[2]));
}

std::optional<QColor> backgroundAround(const QImage &image, const QRect &icon) {
    // RGB32 stores each pixel as one opaque QRgb, which the cast of the scan line below relies on.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    QRgb common = 0;
    int commonCount = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (icon.contains(x, y))
                continue;
            const QRgb rgb = line[x];
            const int count = ++counts[rgb];
            // Strictly greater, so on a tie the colour that reached the count first stays: pixels
            // A, B, B, A give B.
            if (count > commonCount) {
                common = rgb;
                commonCount = count;
            }
        }
    }
    if (commonCount == 0)
        return std::nullopt;
    return QColor::fromRgb(common);
}

} // namespace platform
