#include "ui/SystemColors.h"

#include "ui/Contrast.h"

QColor SystemColors::withOpacity(const QColor &color, double opacity) {
    QColor result = color;
    result.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return result;
}

QColor SystemColors::textOn(const QColor &fill) {
    return contrast::textOn(fill, label());
}
