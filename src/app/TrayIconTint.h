#pragma once

#include <QColor>
#include <QObject>
#include <QTimer>

#include <memory>

namespace platform {
class TrayColorsWatcher;
}

class QSystemTrayIcon;

// Keeps the tray icon's glyph readable on the tray it sits in: draws it in the colour the tray
// asks for or that reads on the tray's background, again whenever the tray's colours may have
// changed.
class TrayIconTint : public QObject {
    Q_OBJECT

public:
    TrayIconTint(QSystemTrayIcon &icon, std::unique_ptr<platform::TrayColorsWatcher> tray,
                 QObject *parent = nullptr);
    ~TrayIconTint() override;

    // Looks at the tray now and redraws the icon if its colour should change.
    void refresh();

private:
    QSystemTrayIcon &m_icon;
    std::unique_ptr<platform::TrayColorsWatcher> m_tray;
    QColor m_glyph;
    // A tray docks, moves and paints an icon in a burst of events: one look after they settle.
    QTimer m_settle;
};
