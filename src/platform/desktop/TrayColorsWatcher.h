#pragma once

#include "platform/desktop/TrayColors.h"

#include <QObject>

#include <memory>

namespace platform {

// Tells what colours the tray holding our icon asks for or shows, and when they may have
// changed.
class TrayColorsWatcher : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // About the tray under the icon at `icon`, in the screen's device pixels.
    virtual TrayColors colorsAround(const QRect &icon) const = 0;

signals:
    // The tray set new colours, a new tray took over, or a window of ours was docked or moved in
    // one. Emitted from the event loop, never inside the platform's event handling.
    void changed();
};

// The watcher of the running session: the XEmbed tray on an X server; elsewhere one that knows
// nothing (a StatusNotifierItem host recolours the symbolic icon itself).
std::unique_ptr<TrayColorsWatcher> systemTrayColorsWatcher();

} // namespace platform
