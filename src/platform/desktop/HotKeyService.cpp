/*
 * Chooses the hot-key service for the running application and keeps the choice in function-local
 * statics. A call tries the portal first on a Wayland session, then the X11 service, and falls
 * back to the refusing one; later calls return the portal or X11 service already found.
 */
#include "platform/desktop/HotKeyService.h"

#include "platform/desktop/PortalHotKeyService.h"
#include "platform/desktop/RefusingHotKeyService.h"
#include "platform/desktop/X11HotKeyService.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>

namespace platform {
namespace {

// A Wayland session: Qt runs on Wayland, or on XWayland, whose grabs see only the keys typed
// into X11 windows.
bool isWaylandSession(const QGuiApplication &application) {
    return application.platformName() == u"wayland" ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland";
}

} // namespace

HotKeyService &systemHotKeyService() {
    static RefusingHotKeyService refusing;
    // The application owns these two as their parent, so the guarded pointers turn null when it is
    // destroyed, and a reference to either must not outlive it.
    static QPointer<X11HotKeyService> x11;
    static QPointer<PortalHotKeyService> portal;
    static bool portalAsked = false;
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!x11 && !portal && application) {
        if (!portalAsked && isWaylandSession(*application)) {
            portalAsked = true;
            const QDBusConnection bus = QDBusConnection::sessionBus();
            if (PortalHotKeyService::isOffered(bus))
                portal = new PortalHotKeyService(bus, application);
        }
        // Null unless Qt itself runs on X11.
        auto *native = application->nativeInterface<QNativeInterface::QX11Application>();
        if (!portal && native && native->connection())
            x11 = new X11HotKeyService(native->connection(), application);
    }
    if (portal)
        return *portal;
    if (x11)
        return *x11;
    return refusing;
}

} // namespace platform
