/*
 * Builds fonts for view items and writes them to each item's `font` property. A setter, or a
 * change of the appearance's font scale, emits fontChanged and then calls apply(). Scaled fonts
 * come from ScaledFont::font(), which picks a family by weight and converts view units to points;
 * the others come from fixedFont(), which sets pixels.
 */
#include "ui/ScaledFont.h"

#include "ui/Appearance.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>

namespace {

// Quicksand ships its light and medium weights as families of their own.
QString familyForWeight(int weight) {
    // Weights from 500 up to but not including 600 count as medium. The font database is asked
    // once per family and the answer kept for the life of the process.
    if (weight >= QFont::Medium && weight < QFont::DemiBold) {
        static const bool hasMedium = QFontDatabase::hasFamily(QStringLiteral("Quicksand Medium"));
        if (hasMedium)
            return QStringLiteral("Quicksand Medium");
    }
    if (weight <= QFont::Light) {
        static const bool hasLight = QFontDatabase::hasFamily(QStringLiteral("Quicksand Light"));
        if (hasLight)
            return QStringLiteral("Quicksand Light");
    }
    return ScaledFont::family;
}

} // namespace

ScaledFontAttached::ScaledFontAttached(QObject *owner)
    : QObject(owner), m_appearance(Appearance::of(owner, true)) {
    // Without an appearance there is nothing to follow, and scale() stays at 1.
    if (m_appearance) {
        connect(m_appearance, &AppearanceAttached::fontScaleChanged, this, [this] {
            emit fontChanged();
            apply();
        });
    }
}

void ScaledFontAttached::setSize(double size) {
    m_size = size;
    emit fontChanged();
    apply();
}

void ScaledFontAttached::setWeight(int weight) {
    m_weight = weight;
    emit fontChanged();
    apply();
}

void ScaledFontAttached::setScaled(bool scaled) {
    m_scaled = scaled;
    emit fontChanged();
    apply();
}

void ScaledFontAttached::setUnderline(bool underline) {
    m_underline = underline;
    emit fontChanged();
    apply();
}

double ScaledFontAttached::scale() const {
    return m_scaled && m_appearance ? m_appearance->fontScale() : 1.0;
}

QFont ScaledFontAttached::font() const {
    QFont font = m_scaled ? ScaledFont::font(m_size * scale(), m_weight)
                          : ScaledFont::fixedFont(m_size, m_weight);
    if (m_underline)
        font.setUnderline(true);
    return font;
}

void ScaledFontAttached::apply() {
    // The size starts at 0, so an item keeps its own font until a size is set, even if weight or
    // underline is assigned first.
    if (m_size > 0.0)
        parent()->setProperty("font", font());
}

ScaledFontAttached *ScaledFont::qmlAttachedProperties(QObject *object) {
    // The attached object is a child of the item, which deletes it and receives the font through
    // parent().
    return new ScaledFontAttached(object);
}

QFont ScaledFont::font(double size, int weight) {
    QFont font(familyForWeight(weight));
    font.setPointSizeF(pointSizeForUnits(size));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont ScaledFont::fixedFont(double size, int weight) {
    // Only the size and weight are set: the family stays the one the item inherits.
    QFont font;
    font.setPixelSize(qRound(size));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

double ScaledFont::pointSizeForUnits(double units) {
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // A point is 1/72 inch, so at 96 dots per inch 13 units become 9.75 points, which Qt draws 13
    // units tall. A missing screen or a dpi of zero falls back to 96.
    return units * 72.0 / (dpi > 0.0 ? dpi : 96.0);
}
