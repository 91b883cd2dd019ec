/*
 * Copies the watcher's preference into the settings once at construction, since `changed` would
 * only report later changes, and again at each signal until the follower is destroyed.
 */
#include "settings/AppearanceFollower.h"

#include "platform/desktop/ColorSchemeWatcher.h"
#include "settings/AppSettings.h"

AppearanceFollower::AppearanceFollower(AppSettings &settings, platform::ColorSchemeWatcher &watcher,
                                       QObject *parent)
    : QObject(parent) {
    settings.setDesktopPrefersDark(watcher.prefersDark());
    connect(&watcher, &platform::ColorSchemeWatcher::changed, this,
            [&settings, &watcher] { settings.setDesktopPrefersDark(watcher.prefersDark()); });
}
