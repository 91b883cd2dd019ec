#include "ui/SystemColors.h"

QColor SystemColors::withOpacity(const QColor &color, double opacity) {
    QColor result = color;
    result.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return result;
}
