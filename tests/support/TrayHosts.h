#pragma once

#include "platform/desktop/TrayHostWatcher.h"

#include <memory>

namespace testsupport {

// A tray host that is there from the start, for an AppDelegate under the offscreen platform:
// the delegate then makes its tray icon and the popover rather than the window mode's dashboard.
class PresentTrayHost : public platform::TrayHostWatcher {
public:
    bool isHostPresent() const override { return true; }

    static std::unique_ptr<platform::TrayHostWatcher> make() {
        return std::make_unique<PresentTrayHost>();
    }
};

} // namespace testsupport
