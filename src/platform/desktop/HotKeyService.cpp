#include "platform/desktop/HotKeyService.h"

#include "platform/desktop/RefusingHotKeyService.h"
#include "platform/desktop/X11HotKeyService.h"

#include <QGuiApplication>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>

namespace platform {

HotKeyService &systemHotKeyService() {
    static RefusingHotKeyService refusing;
    static QPointer<X11HotKeyService> x11;
    if (!x11) {
        auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        auto *native = application
                           ? application->nativeInterface<QNativeInterface::QX11Application>()
                           : nullptr;
        if (native && native->connection())
            x11 = new X11HotKeyService(native->connection(), application);
    }
    if (x11)
        return *x11;
    return refusing;
}

} // namespace platform
