#include "platform/desktop/TrayColorsWatcher.h"

#include "platform/desktop/X11TrayColorsWatcher.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

namespace platform {
namespace {

class NoTrayColorsWatcher final : public TrayColorsWatcher {
public:
    TrayColors colorsAround(const QRect &) const override { return {}; }
};

} // namespace

std::unique_ptr<TrayColorsWatcher> systemTrayColorsWatcher() {
    // The cast gives null both without an application and with one that is not a GUI application;
    // either way the fallback is returned.
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x11 =
        application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection())
        return std::make_unique<X11TrayColorsWatcher>(x11->connection());
    return std::make_unique<NoTrayColorsWatcher>();
}

} // namespace platform
