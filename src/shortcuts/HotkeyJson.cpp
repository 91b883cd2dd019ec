/*
 * Converts the shortcut map to JSON text and back. Writing builds an ordered object in two passes,
 * the known actions and then the other names, with encodeHotkey for each entry. Reading is strict:
 * decodeHotkey turns an entry away at the first wrong member, and decodeHotkeys then gives up the
 * whole map.
 */
#include "shortcuts/HotkeyJson.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

using Json = nlohmann::ordered_json;

Json encodeHotkey(const Hotkey &hotkey) {
    // ordered_json keeps members in the order of insertion, so the order of these assignments is
    // the order in the text.
    Json entry = Json::object();
    entry["key"] = hotkey.key.toStdString();
    entry["command"] = hotkey.command;
    entry["option"] = hotkey.option;
    entry["control"] = hotkey.control;
    entry["shift"] = hotkey.shift;
    return entry;
}

std::optional<Hotkey> decodeHotkey(const Json &entry) {
    if (!entry.is_object())
        return std::nullopt;
    const auto key = entry.find("key");
    if (key == entry.end() || !key->is_string())
        return std::nullopt;
    Hotkey hotkey;
    hotkey.key = QString::fromStdString(key->get_ref<const std::string &>());
    const std::pair<const char *, bool Hotkey::*> flags[] = {{"command", &Hotkey::command},
                                                             {"option", &Hotkey::option},
                                                             {"control", &Hotkey::control},
                                                             {"shift", &Hotkey::shift}};
    // Each name is paired with the field it fills. A missing flag or one of another type, such as
    // 1 for true, rejects the entry.
    for (const auto &[name, field] : flags) {
        const auto value = entry.find(name);
        if (value == entry.end() || !value->is_boolean())
            return std::nullopt;
        hotkey.*field = value->get<bool>();
    }
    return hotkey;
}

} // namespace

QByteArray encodeHotkeys(const QMap<QString, Hotkey> &hotkeys) {
    Json map = Json::object();
    for (const HotkeyAction action : allCases<HotkeyAction>()) {
        const auto found = hotkeys.constFind(rawValue(action));
        if (found != hotkeys.constEnd())
            map[found.key().toStdString()] = encodeHotkey(*found);
    }
    // Names that are no action are written too, so entries this program does not know survive a
    // load and save. QMap iterates by key, which gives their order.
    for (auto it = hotkeys.constBegin(); it != hotkeys.constEnd(); ++it) {
        if (!fromRawValue<HotkeyAction>(it.key()))
            map[it.key().toStdString()] = encodeHotkey(*it);
    }
    // Text from QString is always valid UTF-8, so the replacing error handler never acts.
    const std::string text = map.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray::fromStdString(text);
}

std::optional<QMap<QString, Hotkey>> decodeHotkeys(const QByteArray &json) {
    // With exceptions turned off, malformed text comes back as a discarded value, tested next.
    const Json document = Json::parse(json.constBegin(), json.constEnd(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return std::nullopt;
    QMap<QString, Hotkey> hotkeys;
    for (const auto &[name, entry] : document.items()) {
        const auto hotkey = decodeHotkey(entry);
        // One bad entry costs all of them: the caller gets no map, not a partial one.
        if (!hotkey)
            return std::nullopt;
        hotkeys.insert(QString::fromStdString(name), *hotkey);
    }
    return hotkeys;
}
