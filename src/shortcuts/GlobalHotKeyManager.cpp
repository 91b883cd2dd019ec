/*
 * Turns a Hotkey into a registration with the platform's hot-key service and carries each press
 * back to onFire. registerHotkey releases the reference it holds, translates key and modifiers,
 * installs the event handler on first need and keeps the new reference. A press goes from the
 * service's handler through hotKeyEventHandler to a queued call on m_queue, where onFire runs.
 */
#include "shortcuts/GlobalHotKeyManager.h"

#include "platform/desktop/AnsiKeyCodes.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>

GlobalHotKeyManager::GlobalHotKeyManager() = default;

GlobalHotKeyManager::GlobalHotKeyManager(platform::HotKeyService &service) : m_service(&service) {}

GlobalHotKeyManager &GlobalHotKeyManager::shared() {
    static GlobalHotKeyManager manager;
    return manager;
}

platform::HotKeyService &GlobalHotKeyManager::service() const {
    return m_service ? *m_service : platform::systemHotKeyService();
}

void GlobalHotKeyManager::registerHotkey(const Hotkey &hotkey) {
    // The old hot key goes before the checks below, so a hotkey that fails them leaves nothing
    // registered.
    if (m_ref) {
        service().unregisterEventHotKey(*m_ref);
        m_ref.reset();
    }
    const auto code = keyCode(hotkey.key);
    if (!code)
        return;
    const std::uint32_t mask = modifierMask(hotkey);
    if (mask == 0)
        return;
    if (!m_handlerInstalled) {
        m_handlerInstalled = true;
        // The handler is never removed, so it may outlast the manager; the guarded pointer turns
        // null with m_queue and keeps the handler from using `this` afterwards.
        QPointer<QObject> queue(&m_queue);
        service().installEventHandler([this, queue](platform::HotKeyId) {
            if (queue)
                hotKeyEventHandler();
        });
    }
    m_ref = service().registerEventHotKey(*code, mask, hotKeyId);
}

void GlobalHotKeyManager::hotKeyEventHandler() {
    QMetaObject::invokeMethod(
        &m_queue,
        [this] {
            if (onFire)
                onFire();
        },
        Qt::QueuedConnection);
}

bool GlobalHotKeyManager::isRegistered() const {
    return m_ref.has_value();
}

std::optional<platform::HotKeyRef> GlobalHotKeyManager::ref() const {
    return m_ref;
}

bool GlobalHotKeyManager::handlerInstalled() const {
    return m_handlerInstalled;
}

bool GlobalHotKeyManager::offersGlobalKeys() const {
    return service().offersGlobalKeys();
}

std::optional<std::uint32_t> GlobalHotKeyManager::keyCode(const QString &key) {
    // Each entry is one character long, so a longer or empty key finds nothing.
    QHash<QString, std::uint32_t> table;
    for (const platform::AnsiKey &entry : platform::ansiKeys)
        table.insert(QString(QLatin1Char(entry.character)), entry.code);
    const auto found = table.constFind(key.toLower());
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}

// Command with Option gives 0x100 | 0x800 = 0x900; no modifier gives 0, which registerHotkey turns
// away.
std::uint32_t GlobalHotKeyManager::modifierMask(const Hotkey &hotkey) {
    std::uint32_t mask = 0;
    if (hotkey.command)
        mask |= platform::carbon::cmdKey;
    if (hotkey.shift)
        mask |= platform::carbon::shiftKey;
    if (hotkey.option)
        mask |= platform::carbon::optionKey;
    if (hotkey.control)
        mask |= platform::carbon::controlKey;
    return mask;
}
