#include "ui/ScaledFont.h"

#include "ui/Appearance.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>

namespace {

// Quicksand ships its light and medium weights as families of their own.
QString familyForWeight(int weight) {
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

double ScaledFontAttached::scale() const {
    return m_appearance ? m_appearance->fontScale() : 1.0;
}

QFont ScaledFontAttached::font() const {
    return ScaledFont::font(m_size * scale(), m_weight);
}

void ScaledFontAttached::apply() {
    if (m_size > 0.0)
        parent()->setProperty("font", font());
}

ScaledFontAttached *ScaledFont::qmlAttachedProperties(QObject *object) {
    return new ScaledFontAttached(object);
}

QFont ScaledFont::font(double size, int weight) {
    QFont font(familyForWeight(weight));
    font.setPointSizeF(pointSizeForUnits(size));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double ScaledFont::pointSizeForUnits(double units) {
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return units * 72.0 / (dpi > 0.0 ? dpi : 96.0);
}
