#pragma once

#include "platform/desktop/TrayHostWatcher.h"

namespace platform {

// Where no tray protocol can be watched: no host, ever.
class NoTrayHostWatcher final : public TrayHostWatcher {
public:
    bool isHostPresent() const override { return false; }
};

} // namespace platform
