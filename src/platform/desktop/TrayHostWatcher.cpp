/*
 * Builds the tray host watcher for the session from the protocols that can be reached. An X11
 * connection and a connected session bus each add a watcher to one combined object, which says yes
 * as soon as one of them does and passes their signals on. With neither, a separate watcher
 * without a host is returned.
 */
#include "platform/desktop/TrayHostWatcher.h"

#include "platform/desktop/NoTrayHostWatcher.h"
#include "platform/desktop/StatusNotifierHostWatcher.h"
#include "platform/desktop/X11TrayHostWatcher.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <vector>

namespace platform {
namespace {

// Several protocols at once: a host of any of them will do.
class AnyTrayHostWatcher final : public TrayHostWatcher {
public:
    void add(std::unique_ptr<TrayHostWatcher> watcher) {
        // Signal to signal: an appearance seen by an added watcher is emitted again as this
        // object's own, so callers connect just once.
        connect(watcher.get(), &TrayHostWatcher::hostAppeared, this,
                &TrayHostWatcher::hostAppeared);
        // The combined watcher owns what is added, and the watchers live as long as it does.
        m_watchers.push_back(std::move(watcher));
    }

    bool isHostPresent() const override {
        for (const auto &watcher : m_watchers) {
            if (watcher->isHostPresent())
                return true;
        }
        return false;
    }

private:
    std::vector<std::unique_ptr<TrayHostWatcher>> m_watchers;
};

} // namespace

std::unique_ptr<TrayHostWatcher> systemTrayHostWatcher() {
    auto any = std::make_unique<AnyTrayHostWatcher>();
    bool watching = false;
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x11 =
        application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The two checks are independent. An X session with a session bus gets both watchers, because
    // a panel there may speak either protocol.
    if (x11 && x11->connection()) {
        any->add(std::make_unique<X11TrayHostWatcher>(x11->connection()));
        watching = true;
    }
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        any->add(std::make_unique<StatusNotifierHostWatcher>(bus));
        watching = true;
    }
    if (!watching)
        return std::make_unique<NoTrayHostWatcher>();
    return any;
}

} // namespace platform
