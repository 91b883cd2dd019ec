/*
 * Keeps the whole service in memory: registering and unregistering append a line to calls and keep
 * live in step with the references handed out, while press runs the stored handlers directly on
 * the caller's thread. Tests read calls for the order of requests and live for what is still held.
 */
#pragma once

#include "platform/desktop/HotKeyService.h"

#include <QString>
#include <QStringList>

#include <set>
#include <vector>

// A hot-key service that records what it is asked, refuses what it is told to refuse, and
// lets a test play a press through the installed handlers.
class FakeHotKeyService final : public platform::HotKeyService {
public:
    struct Registration {
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        platform::HotKeyId id;
    };

    void installEventHandler(EventHandler handler) override {
        calls << QStringLiteral("install");
        handlers.push_back(std::move(handler));
    }
    std::optional<platform::HotKeyRef> registerEventHotKey(std::uint32_t keyCode,
                                                           std::uint32_t modifiers,
                                                           platform::HotKeyId id) override {
        // Logged before the refusal check, so refused attempts show up too. The key code is
        // decimal and the mask hexadecimal: 45 and 2304 give "register 45 0x900".
        calls << QStringLiteral("register %1 0x%2").arg(keyCode).arg(modifiers, 0, 16);
        registrations.push_back({keyCode, modifiers, id});
        if (refuseAll)
            return std::nullopt;
        const platform::HotKeyRef ref = nextRef++;
        live.insert(ref);
        return ref;
    }
    void unregisterEventHotKey(platform::HotKeyRef ref) override {
        calls << QStringLiteral("unregister %1").arg(ref);
        live.erase(ref);
    }

    // Does not look at live, so a press can still reach a handler after its key was dropped or its
    // manager destroyed.
    void press(platform::HotKeyId id) const {
        for (const auto &handler : handlers)
            handler(id);
    }

    QStringList calls;
    std::vector<EventHandler> handlers;
    std::vector<Registration> registrations;
    std::set<platform::HotKeyRef> live;
    bool refuseAll = false;
    platform::HotKeyRef nextRef = 1;
};
