/*
 * Picks a colour for the tray's glyph and builds an icon that draws the glyph as text whenever it
 * is painted. trayGlyphColor weighs what is known of the tray's colours, and trayIcon puts the
 * resulting colour and a theme name into an icon engine. Both are fixed in that engine, so a
 * change of colour takes a new icon.
 */
#include "app/TrayIcon.h"

#include "ui/Contrast.h"
#include "ui/SymbolIcons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

namespace {

const QColor darkGlyph(0x1d, 0x1d, 0x1f);

// Draws the glyph itself at whatever size it is asked for, so the tray never scales a pixmap.
class GlyphIconEngine final : public QIconEngine {
public:
    GlyphIconEngine(QColor glyph, QString themeName)
        : m_glyph(glyph), m_themeName(std::move(themeName)) {}

    // The shorter edge sets the font size, so the glyph fits a rect that is not square: in 32x22
    // it is 22 pixels high and centred. Mode and state are ignored, so a disabled icon looks the
    // same as an active one.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override {
        const int side = std::min(rect.width(), rect.height());
        QFont font = SymbolIcons::font(side);
        font.setPixelSize(side);
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->setFont(font);
        painter->setPen(m_glyph);
        painter->drawText(rect, Qt::AlignCenter, SymbolIcons::glyph(QStringLiteral("newspaper")));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        // A new QPixmap has undefined contents, so it must be cleared before the glyph is drawn
        // over it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, pixmap.rect(), mode, state);
        return pixmap;
    }

    // Sizes offered to a host that picks from a list; paint() itself is not bound to them.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int side : {16, 22, 24, 32, 48, 64})
            sizes << QSize(side, side);
        return sizes;
    }

    QString iconName() override { return m_themeName; }
    QString key() const override { return QStringLiteral("ledeboard-glyph"); }
    QIconEngine *clone() const override { return new GlyphIconEngine(m_glyph, m_themeName); }

private:
    QColor m_glyph;
    QString m_themeName;
};

} // namespace

QColor trayGlyphColor(const platform::TrayColors &tray) {
    // With no known background the tray's foreground is taken as it is, since there is nothing to
    // measure it against.
    if (tray.foreground &&
        (!tray.background ||
         contrast::ratio(*tray.foreground, *tray.background) >= contrast::readable))
        return *tray.foreground;
    if (!tray.background)
        return darkGlyph;
    const QColor white(Qt::white);
    // On a tie the dark glyph wins, as white must have the strictly greater ratio.
    return contrast::ratio(white, *tray.background) > contrast::ratio(darkGlyph, *tray.background)
               ? white
               : darkGlyph;
}

QIcon trayIcon(const QColor &glyph) {
    // Looked for where the package installs it rather than through the toolkit's icon loader,
    // which sees SVG icons only with its SVG module: the panel is the one that draws it.
    const QString themeName =
        QStandardPaths::locate(
            QStandardPaths::GenericDataLocation,
            QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(trayIconThemeName))
                .isEmpty()
            ? QString()
            : trayIconThemeName;
    // The QIcon takes ownership of the engine. An empty theme name only means the icon file was
    // not found; the engine can still paint the glyph.
    return QIcon(new GlyphIconEngine(glyph, themeName));
}
