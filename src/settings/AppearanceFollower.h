#pragma once

#include <QObject>

class AppSettings;
namespace platform {
class ColorSchemeWatcher;
}

// Hands the desktop's colour-scheme preference to the settings, now and at every change; the
// settings decide from their appearance choice whether the views follow it.
class AppearanceFollower : public QObject {
    Q_OBJECT

public:
    // Both must outlive the follower.
    AppearanceFollower(AppSettings &settings, platform::ColorSchemeWatcher &watcher,
                       QObject *parent = nullptr);
};
