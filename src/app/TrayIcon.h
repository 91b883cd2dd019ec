#pragma once

#include <QIcon>

// The tray icon: the "newspaper" symbol, drawn dark on the light tray at the usual tray sizes.
QIcon trayIcon();
