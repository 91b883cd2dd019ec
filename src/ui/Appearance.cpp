/*
 * Works out the font scale an item sees: its explicit value, else the inherited one. Values travel
 * two ways: inherit looks up the parent chain when the object is made or an item on that chain
 * moves, and pushDown carries a set or reset value to the attached objects below.
 */
#include "ui/Appearance.h"

#include "ui/FontScale.h"

#include <QQmlEngine>

AppearanceAttached::AppearanceAttached(QObject *owner)
    : QObject(owner), m_item(qobject_cast<QQuickItem *>(owner)) {
    inherit();
}

double AppearanceAttached::fontScale() const {
    return m_explicit.value_or(m_inherited);
}

void AppearanceAttached::setFontScale(double scale) {
    m_explicit = scale;
    emit fontScaleChanged();
    pushDown();
}

void AppearanceAttached::resetFontScale() {
    if (!m_explicit)
        return;
    // Cleared before inherit, so that the value found there is the one fontScale returns and
    // pushDown hands on.
    m_explicit.reset();
    inherit();
    emit fontScaleChanged();
    pushDown();
}

void AppearanceAttached::inherit() {
    for (const auto &connection : std::as_const(m_ancestorWatches))
        disconnect(connection);
    m_ancestorWatches.clear();
    double found = defaultFontScale;
    for (QQuickItem *item = m_item; item; item = item->parentItem()) {
        // The item's own value is not asked for, but its parent is watched like those of its
        // ancestors. The ancestor that supplies the value is not watched, as a move of that one
        // can't change the result.
        if (item != m_item) {
            if (auto *attached = Appearance::of(item, false);
                attached && attached->hasExplicitFontScale()) {
                found = attached->fontScale();
                break;
            }
        }
        m_ancestorWatches << connect(item, &QQuickItem::parentChanged, this,
                                     &AppearanceAttached::inherit);
    }
    setInherited(found);
}

void AppearanceAttached::setInherited(double scale) {
    if (m_inherited == scale)
        return;
    m_inherited = scale;
    // An explicit value hides the inherited one, so the new value is kept for a later reset
    // without a signal.
    if (!m_explicit)
        emit fontScaleChanged();
}

void AppearanceAttached::pushDown() const {
    if (m_item)
        pushInto(m_item, fontScale());
}

void AppearanceAttached::pushInto(const QQuickItem *item, double scale) {
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        auto *attached = Appearance::of(child, false);
        // An item with its own value shields everything below it; one without an attached object
        // is still passed through.
        if (attached && attached->hasExplicitFontScale())
            continue;
        if (attached)
            attached->setInherited(scale);
        pushInto(child, scale);
    }
}

AppearanceAttached *Appearance::qmlAttachedProperties(QObject *object) {
    return new AppearanceAttached(object);
}

AppearanceAttached *Appearance::of(QObject *object, bool create) {
    return qobject_cast<AppearanceAttached *>(
        qmlAttachedPropertiesObject<Appearance>(object, create));
}
