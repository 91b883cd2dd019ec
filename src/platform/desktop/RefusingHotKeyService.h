#pragma once

#include "platform/desktop/HotKeyService.h"

namespace platform {

// Where no hot-key service exists (Wayland without the portal's global shortcuts, no display):
// every registration is refused, silently, and no handler is ever called.
class RefusingHotKeyService final : public HotKeyService {
public:
    void installEventHandler(EventHandler) override {}
    std::optional<HotKeyRef> registerEventHotKey(std::uint32_t, std::uint32_t, HotKeyId) override {
        return std::nullopt;
    }
    void unregisterEventHotKey(HotKeyRef) override {}
    bool offersGlobalKeys() const override { return false; }
};

} // namespace platform
