#include "app/TrayIconTint.h"

#include "app/TrayIcon.h"
#include "platform/desktop/TrayColorsWatcher.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>

namespace {

constexpr int settleMs = 150;

// `logical` in the device pixels of the screen it is on (the toolkit scales all screens by one
// factor on X11, from the origin).
QRect devicePixels(const QRect &logical) {
    const QScreen *screen = QGuiApplication::screenAt(logical.center());
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    return QRect(logical.topLeft() * ratio, logical.size() * ratio);
}

} // namespace

TrayIconTint::TrayIconTint(QSystemTrayIcon &icon, std::unique_ptr<platform::TrayColorsWatcher> tray,
                           QObject *parent)
    : QObject(parent), m_icon(icon), m_tray(std::move(tray)) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &TrayIconTint::refresh);
    connect(m_tray.get(), &platform::TrayColorsWatcher::changed, &m_settle,
            qOverload<>(&QTimer::start));
    refresh();
}

TrayIconTint::~TrayIconTint() = default;

void TrayIconTint::refresh() {
    const QColor glyph = trayGlyphColor(m_tray->colorsAround(devicePixels(m_icon.geometry())));
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    m_icon.setIcon(trayIcon(glyph));
}
