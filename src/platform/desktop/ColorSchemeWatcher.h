#pragma once

#include <QObject>

#include <memory>

namespace platform {

// Tells whether the desktop prefers a dark appearance, and when that may have changed.
class ColorSchemeWatcher : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The desktop's last known preference; false while nothing is known.
    virtual bool prefersDark() const = 0;

signals:
    // The preference changed; emitted from the event loop.
    void changed();
};

// The watcher of the running session: the desktop portal's Settings interface on the session
// bus (which answers nothing where no portal runs: then nothing is ever preferred).
std::unique_ptr<ColorSchemeWatcher> systemColorSchemeWatcher();

} // namespace platform
