#pragma once

#include "platform/desktop/TrayColors.h"

#include <QColor>
#include <QIcon>
#include <QString>

// The name under which the monochrome tray icon is installed in the icon theme; hosts that
// recolour "-symbolic" icons to their panel (StatusNotifierItem) draw it themselves.
inline const QString trayIconThemeName = QStringLiteral("ledeboard-symbolic");

// The colour of the glyph on a tray: the one the tray asks for, unless it can be seen not to read
// on the tray's own background; else dark or white, whichever reads better on that background;
// dark where nothing is known of the tray.
QColor trayGlyphColor(const platform::TrayColors &tray);

// The tray icon: the "newspaper" symbol drawn in `glyph` at any size the tray asks for. It
// carries the symbolic icon's theme name where the icon theme holds it.
QIcon trayIcon(const QColor &glyph);
