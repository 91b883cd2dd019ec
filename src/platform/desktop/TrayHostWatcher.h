#pragma once

#include <QObject>

#include <memory>

namespace platform {

// Tells whether a system tray host is there to take a tray icon, and when one appears: a panel
// that starts after the program (an autostart race), or one that restarts.
class TrayHostWatcher : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isHostPresent() const = 0;

signals:
    // A host took over: the first one, or a new one after the last went away. Emitted from the
    // event loop, never inside the platform's event handling.
    void hostAppeared();
};

// The watcher of the running session: the X11 tray selection on an X server together with the
// StatusNotifierItem watcher when there is a session bus; one that never sees a host where
// neither exists.
std::unique_ptr<TrayHostWatcher> systemTrayHostWatcher();

} // namespace platform
